// The pages of the company report: the company's section from the report layout, a line
// for each of its contacts and its activities of the period, newest first, each in the long
// activity form with its comment lines.
//
// Page 1 begins with the COMPANY section; the HEADER section heads each later page and the
// contact lines (printed where the page is when it fits there with one line more, else on a
// new page). A contact line goes on a new page when the page is full; an activity's block of
// five lines begins a new page unless it leaves a line for a comment; a comment line on a
// full page begins a new page with the block again. A page that holds only its heading
// always takes the block and one comment line, however short the form.
//
// Contact lines: " %-35.35s %s %30.30s", the name line, the phone and the title. The name
// line joins prefix, first name, "initial." and last name with one blank; "Sir/Madam"
// without names. Activity lines:
//   a line of 78 "-"
//   "  Contact Name: %-20.20s Phone: %s"
//   "      Activity: %s Code: %3.3s %-18.18s Amount: %s"     (date, code, description, 7.2)
//   "  Follow-up On: %s Code: %3.3s %-20.20s  Rep: %3.3s %-13.13s"
//   "  Completed On: %s%23s Completed By: %3.3s %-13.13s"
// then the comment lines, right-trimmed, a run of blank lines printed as one empty line
// after text (none at a page end) and none before it. An amount too wide prints as "*". A missing
// contact prints blanks.

#ifndef OV_REPORTS_COMPANY_PAGES_H_
#define OV_REPORTS_COMPANY_PAGES_H_

#include <array>
#include <string>
#include <vector>

#include "platform/coding.h"
#include "records/field_dictionary.h"
#include "reports/compiled_layout.h"
#include "reports/report_engine.h"
#include "reports/report_sink.h"
#include "store/record_manager.h"

namespace ov::reports {

// The activities printed: dated from `from` to `to` ("YYYYMMDD", blank: no limit), with a
// code that begins with one of `codes` (none: any code). Private activities never print.
struct Period {
  std::string from, to;
  std::vector<std::string> codes;  // right-trimmed, not empty
};

struct CompanyPrint {
  const CompiledLayout* layout = nullptr;  // compiled over the company dictionary
  PageForm form;
  std::array<std::string, kPrompts> prompts;
  const records::DictionaryBlock* contacts = nullptr;   // for the address block
  const records::DictionaryBlock* companies = nullptr;  // the layout's fields
  // Open, read-only: P1.DAT, P3.DAT, P4.DAT, DDB.SYS, DCB.SYS (0: no descriptions).
  store::Handle p1 = 0, p3 = 0, p4 = 0, ddb = 0, dcb = 0;
  int company_key = 0;  // the key number of P1.DAT on the company number
  Period period;
};

// Prints the pages of `company` into `sink`. A key held asks message 161: Esc stops. False
// when stopped or the sink failed.
bool PrintCompanyPages(const CompanyPrint& p, ConstByteSpan company, ReportSink& sink);

}  // namespace ov::reports

#endif  // OV_REPORTS_COMPANY_PAGES_H_
