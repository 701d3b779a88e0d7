// Giving a company a new number throughout the database: the company record, the company
// number of each of its contacts and that of each activity that names it.
//
// No interruption may lose the company or leave it half renumbered, so the change is kept as
// a journal record in VOLUME.SYS (kind "42" + the database name, locked while a change runs)
// written before anything changes, and every step can be done again:
//   1. the company is written under the new number (the old record stays);
//   2. the activities whose company number (offset 57) is the old one, found along P4.DAT
//      key 1 (company number), get the new one in bulk groups, in the order they are stored;
//   3. the contacts whose company number (offset 396) is the old one, found along the
//      company-number key of P1.DAT, get it the same way; activities logged meanwhile are
//      carried by step 2 once more;
//   4. the old company is deleted, then the journal.
// A run cut short anywhere (killed, the power gone, a record in use by another user) leaves
// the journal; the next change, or the next start of the program, finishes it first.
//
//   Journal record
//   offset  width  field
//   0       2      envelope: 38
//   2       12     key "42" + database name
//   14      10     old company number
//   24      4      " -> "
//   28      10     new company number

#ifndef OV_UTILITIES_OVCHANGE_RENUMBER_H_
#define OV_UTILITIES_OVCHANGE_RENUMBER_H_

#include <string>

#include "platform/layout.h"
#include "store/record_manager.h"

namespace ov::change {

inline constexpr layout::Field kJournalFields[] = {
    {"length", 0, 2, layout::Kind::kWord},       {"key", 2, 12, layout::Kind::kText},
    {"old number", 14, 10, layout::Kind::kText}, {"arrow", 24, 4, layout::Kind::kText},
    {"new number", 28, 10, layout::Kind::kText},
};
constexpr std::size_t kJournalSize = 38;
static_assert(layout::IsValidLayout(kJournalFields, kJournalSize));

// Messages of the change.
constexpr int kMessageRecordInUse = 266;    // "%s %s is in use ..." (kind, number)
constexpr int kMessageOldInUse = 268;       // the old company is locked by another user
constexpr int kMessageNewInUse = 269;       // the new number is locked by another user
constexpr int kMessageNoOldCompany = 270;   // no company has the old number
constexpr int kMessageNewExists = 271;      // a company has the new number already
constexpr int kMessageChangeRunning = 272;  // another user is changing a company number
constexpr int kMessageNewIsContact = 273;   // a contact has the new number
constexpr int kMessageChanging = 549;       // "Changing company %s to %s"
constexpr int kMessageCarried = 550;        // "%ld records carried" (running count)

// The files of the database a change works on, open for writing, and the key number of P1.DAT
// that orders contacts by company number.
struct ChangeFiles {
  store::Handle volume = 0;
  store::Handle p2 = 0;  // companies
  store::Handle p1 = 0;  // contacts
  store::Handle p4 = 0;  // activities
  int company_key = 0;
};

// How a change ended: 0 done, or the message that tells why not (the numbers of the message
// arguments in `what` and `number`: the kind of record in use and its number).
struct ChangeResult {
  int message = 0;
  std::string what;
  std::string number;
};

// Records carried in one bulk group, and records gathered at most before they are carried.
constexpr std::size_t kGroupSize = 500;
constexpr std::size_t kBatchSize = 100000;

// Finishes a change the journal holds, if any; `finished_old` and `finished_new` receive its
// numbers ("" when there was none). Messages: kMessageChangeRunning, kMessageRecordInUse
// (the journal stays).
ChangeResult FinishOpenChange(const ChangeFiles& files, std::string* finished_old = nullptr,
                              std::string* finished_new = nullptr);

// Gives company `old_number` the number `new_number` (both normalised, 10 characters). An
// open change is finished first; when it was this same change, that is the whole work.
// Messages: kMessageNoOldCompany, kMessageOldInUse, kMessageNewExists, kMessageNewIsContact,
// kMessageNewInUse and kMessageChangeRunning change nothing; kMessageRecordInUse stops with the
// journal kept. Every other record-manager failure goes to the file-error screen.
ChangeResult ChangeCompanyNumber(const ChangeFiles& files, const std::string& old_number,
                                 const std::string& new_number);

}  // namespace ov::change

#endif  // OV_UTILITIES_OVCHANGE_RENUMBER_H_
