// The delimited ("ACD") and fixed-field ("FFF") lines of an export, each line begun by its
// kind's tag and ended by "\n":
//   field descriptions  per field from 4 up: name ("%15.15s"), type letter, export width
//                       ("%2d"), decimals, code kind (a number; blank: none), start column
//                       ("%4d", from 1); then, unless codes go out as descriptions, the
//                       lines of the name prefix, title and folder codes
//   codes               per code of P3.DAT whose kind an exported coded field uses, or is
//                       0, 1 or 2 while activities are written, or is 7, 8 or 9: its key
//                       ("%-10.10s") and description ("%20.20s"; an account rep's name
//                       "%30.30s")
//   company             "7", the company's record number (10), name (30) and its 20
//                       characters at 132, 2 at 152, 10 at 154 and 20 at 164
//   contact             the selected fields' values (value_text.h)
//   activity            activity date, code, follow-up date and code, amount ("%16.2f"),
//                       account rep, completed on and by; dates MMDDYYYY; codes or their
//                       descriptions
//   comment             a comment line ("%-78.78s"), one of 78 blanks first when empty lines
//                       came before it
//   end                 after the last contact, when the contact and end tags are set
// Company lines and the end line are written only with a contact tag, activity and comment
// lines only with their tags, description and code lines only with theirs.
//
// Fixed-field lines join the values as they are. Delimited lines right-trim each value and
// write a text as a comma and the value in double quotes, a number (and the widths and
// counts of the description lines) as a comma and the value without its leading blanks; the
// first value of a line without a tag has no comma.

#ifndef OV_EXPORT_TAGGED_LINES_H_
#define OV_EXPORT_TAGGED_LINES_H_

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "export/export_output.h"
#include "export/export_records.h"
#include "export/export_writer.h"
#include "export/field_table.h"
#include "export/value_text.h"
#include "store/record_manager.h"

namespace ov::exporting {

class TaggedLines : public ExportWriter {
 public:
  // `header` the export header; `codes` the code descriptions of P3.DAT (`p3` open), used for
  // values when the header asks for descriptions; `out` receives the lines.
  TaggedLines(ConstByteSpan header, std::vector<ExportColumn> columns, store::Handle p3,
              CodeDescriptions* codes, ExportOutput* out);

  bool Begin(const std::function<bool()>& go_on) override;
  void Contact(const ContactView& contact) override;
  bool WritesActivities() const override { return activities_; }
  void Activity(const records::ActivityWorkingForm& activity) override;
  void End() override;

 private:
  void BeginLine(const std::string& tag);
  void Text(std::string value);
  void Number(std::string value);
  void EndLine();
  void DescriptionLines();
  bool CodeLines(const std::function<bool()>& go_on);
  void Code(char kind, ConstByteSpan code);

  const bool delimited_;
  const bool descriptions_;  // codes go out as their descriptions
  std::string description_tag_, code_tag_, contact_tag_, activity_tag_, comment_tag_, end_tag_;
  const bool description_lines_, code_lines_, activities_, comments_;
  std::vector<ExportColumn> columns_;
  store::Handle p3_;
  CodeDescriptions* codes_;
  ExportOutput* out_;
  std::string line_;
  bool first_ = true;  // the next value is the first of a line without a tag
};

}  // namespace ov::exporting

#endif  // OV_EXPORT_TAGGED_LINES_H_
