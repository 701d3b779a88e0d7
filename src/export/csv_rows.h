// CSV exports (csv_text.h): a first row of the fields' names, then one row a contact with
// the values of the selected fields (value_text.h PlainValue) and, in a database that keeps
// companies, its company's record number, name, city, state, zip code and phone ("Company's
// Number" ... "Company's Phone"; empty for a contact without a company). With activities, a
// second file holds one row an activity: the contact's record number, the activity fields
// and, with comments, the comment lines that are not empty, one a line.

#ifndef OV_EXPORT_CSV_ROWS_H_
#define OV_EXPORT_CSV_ROWS_H_

#include <string>
#include <vector>

#include "export/export_output.h"
#include "export/export_writer.h"
#include "export/field_table.h"
#include "export/value_text.h"

namespace ov::exporting {

class CsvRows : public ExportWriter {
 public:
  // `codes` non-null: coded fields and activity codes as their descriptions. `activities`
  // receives the activity rows (null: none are written); `companies` when the database
  // keeps companies.
  CsvRows(std::vector<ExportColumn> columns, CodeDescriptions* codes, bool companies, bool comments,
          ExportOutput* out, ExportOutput* activities);

  bool Begin(const std::function<bool()>& go_on) override;
  void Contact(const ContactView& contact) override;
  bool WritesActivities() const override { return activities_ != nullptr; }
  void Activity(const records::ActivityWorkingForm& activity) override;

 private:
  std::vector<ExportColumn> columns_;
  CodeDescriptions* codes_;
  const bool companies_, comments_;
  ExportOutput* out_;
  ExportOutput* activities_;
  std::string number_;  // the record number of the contact written last
  std::string row_;
};

}  // namespace ov::exporting

#endif  // OV_EXPORT_CSV_ROWS_H_
