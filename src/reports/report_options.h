// The options of a report (its options record in P6.DAT) edited on the screen "OPFM39":
// what the report covers, where it goes, and which activities it prints (the activity
// criteria, in the criteria editor).

#ifndef OV_REPORTS_REPORT_OPTIONS_H_
#define OV_REPORTS_REPORT_OPTIONS_H_

#include <string_view>

#include "store/record_manager.h"

namespace ov::reports {

constexpr int kMessageBadDestination = 856;

// Edits the options of report `id` (P6.DAT open in `p6`) until F10 or Esc; the screen and
// the screen definition are put back afterwards. A missing record starts from kind 'A', no
// destination, one copy and no criteria.
//   F2   clears the options and deletes the record;
//   F6   edits the activity criteria ("Print activity records if"); criteria that compile
//        are kept, Esc there keeps those from before;
//   F10  checks and writes the options: a destination must be blank, S, E, F, P (PDF), C
//        (CSV) or a digit with its port record in PARM.SYS (message 856); a port and F need
//        a printer definition that exists (message 44), F, P and C an output file (message
//        490); the entry goes on at the field at fault. Options left with nothing set (kind
//        'A', no destination, no criteria) delete the record instead;
//   Esc  leaves without writing.
void EditReportOptions(store::Handle p6, std::string_view id);

}  // namespace ov::reports

#endif  // OV_REPORTS_REPORT_OPTIONS_H_
