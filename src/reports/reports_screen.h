// The reports screen ("OVPM19"): the report definitions of P5.DAT looked up by id (F7 lists
// them), created, copied, deleted, their options edited (report_options.h), and printed for
// the contact the screen was opened for. It works as the letters screen does: the id field
// first, its check leaving the form so that the report is read before the other fields.
//
//   F2            delete the report (message 82 asks): its header, layout and options
//   F5            the report's options on "OPFM39" (a new report's header is written first)
//   F6            copy: asks "Enter a new" / "Report Id:"; a new id gets the header, the
//                 layout and the options of the report on screen; an id that exists is shown
//   F7            on the id field: list the reports ("Reports")
//   F9            print the report for the contact on screen
//   F10, PgUp, PgDn  write the header, clear the screen; PgUp and PgDn then show the report
//                 before or after the one last shown (message 854 when there is none)
//   Esc           clear the screen without writing
//   F10 or Esc with an empty id leave the screen.
// The report on screen is locked against other users (message 486 names one they hold)
// until the screen is cleared.

#ifndef OV_REPORTS_REPORTS_SCREEN_H_
#define OV_REPORTS_REPORTS_SCREEN_H_

#include "platform/coding.h"
#include "records/contact_record.h"

namespace ov::reports {

constexpr int kMessageDeletingReport = 853;
constexpr int kMessageNoFurtherReport = 854;

// Runs the screen until F10 or Esc with an empty id. Opens P5.DAT and P6.DAT for its own use
// (files open already are shared and stay open).
void RunReportsScreen(records::ContactRecord& contact);

// Lists the reports of P5.DAT under the title "Reports" and puts the one chosen into `id`
// (6 bytes, blank-padded). False when nothing was chosen; `id` is then unchanged.
bool ListReports(ByteSpan id);

}  // namespace ov::reports

#endif  // OV_REPORTS_REPORTS_SCREEN_H_
