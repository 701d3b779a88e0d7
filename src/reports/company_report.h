// The company report of the company screen: the period screen "OVPM07" (from date, to date,
// up to ten activity codes; kept in the session for the next company report, the first
// offering 1 January 1980 to today and no codes), then the report "RMASTER" of CP5.DAT and
// CP6.DAT in the definitions directory printed for the company (company_pages.h).
//
// The run reads the header (message 150 when missing) and the options record (none: the
// printer selection screen asks where), takes the output, reads and compiles the layout
// over the company dictionary (151 when missing; its error is shown), asks the prompts on
// the screen "OPFM43", reads the form (152 when missing; fewer than 2 lines a page: 169),
// waits for a single sheet on a printer port (153), opens the output, checks the printer
// and the form, and prints; the screen shows the report in the viewer. The header's byte 45 'Y'
// sends printer code 24 before the report and code 25 after it. The user's printer settings are put
// back afterwards.
//
// Esc or F10 on the period screen, a key other than F9 on the printer selection screen, Esc
// at a question or a failed opening cancels; every failure has shown its message.

#ifndef OV_REPORTS_COMPANY_REPORT_H_
#define OV_REPORTS_COMPANY_REPORT_H_

#include "platform/coding.h"

namespace ov::reports {

constexpr int kMessageShortForm = 169;
constexpr char kCompanyReport[] = "MASTER";  // its header's key is "RMASTER"

// The report of `company` (a company record); `company_key` is the key number of P1.DAT on
// the company number. The caller repaints its screen afterwards.
void PrintCompanyReport(ConstByteSpan company, int company_key);

}  // namespace ov::reports

#endif  // OV_REPORTS_COMPANY_REPORT_H_
