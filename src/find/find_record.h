// The find as the record screens call it: the find screen, then the pick list or a step to
// the first match; browsing again with the last criteria; the contacts of a company; and the
// company lookup of the system fields screen.

#ifndef OV_FIND_FIND_RECORD_H_
#define OV_FIND_FIND_RECORD_H_

#include <string>
#include <string_view>

#include "find/find_screen.h"
#include "find/pick_list.h"

namespace ov::find {

enum class Found {
  kRecord,     // `number` was chosen; with `read` the record is in the buffer and locked
  kNewRecord,  // F3 on the pick list, or a company without contacts: start a new record
  kNone,       // nothing chosen (the caller goes on as before)
};

struct FoundRecord {
  Found found = Found::kNone;
  std::string number;
  bool read = false;
};

// F7 of a record screen: the find screen `screen`; F7 there shows the pick list (a chosen
// record comes back by number, unread), PgDn and PgUp step to the first match (read and
// locked, step.h, message 122 with `context` when there is none). `record` must hold the
// file's largest record.
FoundRecord FindRecord(const FindFiles& files, BrowseStates& states, std::string_view screen,
                       ByteSpan record, std::string_view context);

// Alt-F7: the pick list of the current browse state again, from the page shown last.
FoundRecord BrowseAgain(const FindFiles& files, BrowseStates& states, ByteSpan record);

// The contact screen opened for a company: the current browse state becomes the company's
// contacts (the key table's company key, equal to the company number over its 10 characters). One
// contact comes back by number; several show the pick list; none give kNewRecord. `files`
// are the contact files.
FoundRecord ContactsOfCompany(const FindFiles& files, BrowseStates& states,
                              std::string_view company_number, ByteSpan record);

// F7 on the company number of the system fields screen: the find screen "OPFM42" over the
// companies and their pick list. Returns the chosen company's number, "" when none was
// chosen. `files` are the company files; the contact screen's browse states and the key of
// its last find are left as they were.
std::string LookUpCompany(const FindFiles& files, ByteSpan record);

}  // namespace ov::find

#endif  // OV_FIND_FIND_RECORD_H_
