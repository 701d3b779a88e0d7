// The pick list of a find: the matches of a browse state, 16 records a page (or as the caller
// sets) in a window from row 4, each shown as its letter and the columns of the browse layout, from
// which the user chooses a record.

#ifndef OV_FIND_PICK_LIST_H_
#define OV_FIND_PICK_LIST_H_

#include <array>
#include <string>

#include "find/browse_reader.h"
#include "records/browse_layout.h"

namespace ov::find {

constexpr int kMessageChoosePage = 554;  // a letter, F3, PgUp, Esc, other keys: the next page
constexpr int kMessageChooseLast = 555;  // the same at the end; other keys leave

using BrowseLayoutBytes = std::array<Byte, records::kBrowseLayoutSize>;

// The columns and heading line of a pick list.
struct PickLayout {
  BrowseLayoutBytes columns{};
  std::string heading;  // at most 80 characters
};

// The layout of the contact (kinds "07", "10") or company (kinds "37", "40") pick list from
// the open VOLUME.SYS; a missing record leaves no columns or no heading.
PickLayout LoadPickLayout(store::Handle volume, Target target);

// One record's line: a letter, then each column of the layout after a blank: numeric types
// (7-9) with their decimals, dates and (domestic, by the record's country) phone numbers as
// displayed, times "HH:MM", anything else as text of the column's width. At most 78
// characters.
std::string PickLine(char letter, const BrowseLayoutBytes& columns, ConstByteSpan record,
                     Target target);

// The pages of a pick list: the records of a page (rows 5 on, at most 17) and the messages
// after a full page and at the end.
struct PickPages {
  int records = kPageRecords;
  int page_message = kMessageChoosePage;
  int last_message = kMessageChooseLast;
  bool new_record = true;  // F3 asks for a new record; else it is one of the other keys
};

enum class PickResult {
  kChosen,     // a record was chosen: `number`
  kNewRecord,  // F3: the user asked for a new record
  kLeft,       // Esc, or a key past the end
  kNothing,    // nothing matched (message 21 was shown)
};

struct Pick {
  PickResult result = PickResult::kLeft;
  std::string number;
};

// Shows the matches of `state` (BrowseReader, kPickList skipping) a page at a time. After a
// full page, the end, or a key pressed while reading (the key is taken), the page's message
// (the last one at the end) asks: a letter of a shown line (either case) chooses it and makes
// it the state's position; F3 gives kNewRecord, when the pages offer it; PgUp shows the page before
// (the first page again on the first page; up to 9 pages back); Esc leaves; any other key shows the
// next page (at the end: leaves). The page shown is remembered in the state: when `resume` is set
// and the state has a page the list shows that page again, else it begins at the start key. The
// screen under the window is put back. `record` must hold the file's largest record.
Pick PickList(const BrowseFiles& files, BrowseState& state, const PickLayout& layout, bool resume,
              ByteSpan record, const PickPages& pages = {});

}  // namespace ov::find

#endif  // OV_FIND_PICK_LIST_H_
