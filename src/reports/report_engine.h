// Printing a compiled report layout for one contact after another: group headings and
// subtotals when break fields change, the contact's section, its activities and their code
// totals, the grand total, page ends with the heading on every page, and labels several
// across.
//
// Totals: every SUBTOTAL level and the TOTAL keep, for each number item of their section, a
// running total over the records of their group (a contact field per contact, an activity
// field per printed activity, field 3 the records counted); their other items print the
// values of the group's last record. Every record counts in every level exactly once.
//
// Pages (one label across): HEADER heads the report and every page; a section that does not
// fit on the rest of a page that has other lines begins the next page; a page full in the
// middle of a section ends there. PAGE starts a new page, PAGE=1 a new page numbered 1.
// With NO BREAK pages end only where PAGE asks: the report is one long page.
//
// Labels (2 to 4 across): each contact's CONTACT and ACTIVITY lines make one label of the
// form's lines and width (lines beyond are dropped, text cut to the width); a row of labels
// is sent when it is full and the next begins, at a line of another section, or at the end.

#ifndef OV_REPORTS_REPORT_ENGINE_H_
#define OV_REPORTS_REPORT_ENGINE_H_

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "merge/field_values.h"
#include "platform/coding.h"
#include "reports/compiled_layout.h"
#include "reports/report_sink.h"

namespace ov::reports {

struct PageForm {
  int labels_across = 1;         // 1 to 4
  int lines = 66;                // lines per page, or per label
  int width = 80;                // characters per label
  bool heads_first_page = true;  // false: the first page begins without the HEADER
};

class ReportEngine {
 public:
  // `contacts` gives the contact values (with their activities), `companies` the company
  // values (null when the layout has none). `prompts` the answers (9). All outlive this.
  ReportEngine(const CompiledLayout& layout, const PageForm& form, merge::MergeValues& contacts,
               merge::MergeValues* companies, const std::array<std::string, kPrompts>& prompts,
               ReportSink& sink);

  // While quiet nothing is printed: the records still count in the totals (a resumed report
  // goes over the part printed before).
  void SetQuiet(bool quiet) { quiet_ = quiet; }

  // The next record: `contact` and its `company` record (empty: none) and address block.
  // Break processing, then the CONTACT section. The bytes stay in place until EndRecord.
  void BeginRecord(ByteSpan contact, ByteSpan company, const merge::AddressLines& address);
  // One activity of the record (working form): its code totals, then the ACTIVITY section.
  void Activity(ByteSpan activity);
  // After the record's activities: its activity-code lines (ACT-SUBTOTAL).
  void EndRecord();
  // After the last record: the SUBTOTAL sections of every level, the TOTAL, the labels still
  // filling. Nothing when no record was printed but the HEADER.
  void Finish();

  long records() const { return count_; }

  // For a caller that prints lines of its own between the sections (one label across):
  // Line sends one, counted on the page, and ends no page; Heading prints the HEADER on a
  // new page when `new_page` or when it leaves no line free on this one, else where the page
  // is; PageLines is the lines on the page so far and HeadingOnly tells a page that holds
  // nothing but its heading.
  void Line(std::string_view text);
  void Heading(bool new_page);
  int PageLines() const { return page_line_; }
  bool HeadingOnly() const { return page_open_ && page_line_ == header_lines_; }

 private:
  struct CodeTotal {
    double amount = 0;
    long count = 0;
  };
  using CodeTable = std::map<std::string, CodeTotal>;
  static constexpr int kLevels = kBreakLevels + 1;  // the three SUBTOTAL levels and TOTAL

  static bool Summed(const Item& item);
  void Range(Section section, std::size_t* first, std::size_t* end) const;
  int SectionLines(Section section) const;
  void UseRecord(ByteSpan contact, ByteSpan company, ByteSpan activity);
  ByteSpan company_span() const { return company_; }
  // The current record's value of the level's break field, over the level's width.
  std::string BreakValue(int level);
  void EndGroup(int level);
  void AddToTotals(bool activity_fields);
  void PrintCodes(CodeTable& table);
  double ItemNumber(std::size_t index);
  std::string ItemValue(std::size_t index);
  void Print(Section section, const char* mark);
  void Put(int column, const std::string& text);
  void EndLine(const char* mark);
  void StartPage();
  void EndPage();
  void FlushLabels();

  const CompiledLayout& layout_;
  const PageForm form_;
  merge::MergeValues& contacts_;
  merge::MergeValues* companies_;
  const std::array<std::string, kPrompts>& prompts_;
  ReportSink& sink_;
  const bool labels_;
  bool quiet_ = false;

  long count_ = 0;  // records so far
  long page_ = 1;
  int page_line_ = 0;
  int header_lines_ = 0;
  bool page_open_ = false;
  bool in_header_ = false;
  // The values of the computed columns for the current record.
  std::array<double, kPrompts> computed_{};
  // The record in use, and the last record begun, for the SUBTOTAL sections after it.
  ByteSpan current_, company_;
  std::vector<Byte> last_contact_, last_company_;
  merge::AddressLines last_address_;
  std::array<std::string, kBreakLevels> breaks_;
  // Per level the sums of its number items, by item index, and the records counted.
  std::array<std::vector<double>, kLevels> sums_;
  std::array<long, kLevels> level_counts_{};
  std::array<CodeTable, kLevels> level_codes_;
  CodeTable record_codes_;
  int printing_level_ = -1;                    // the level whose totals the section prints; -1 none
  const CodeTotal* printing_codes_ = nullptr;  // the code line being printed
  std::vector<Byte> code_activity_;            // the activity a code line shows
  // The line being built and the values of its items.
  std::string line_;
  std::vector<std::string> values_;
  // Labels: the lines of each label of the row.
  std::vector<std::vector<std::string>> label_row_;
  bool in_label_ = false;
};

}  // namespace ov::reports

#endif  // OV_REPORTS_REPORT_ENGINE_H_
