// The data file of a word processor's own mail merge (LibreOffice Writer, Word): CSV as the
// system writes it (merge/csv_text.h: RFC 4180, UTF-8, CR LF). A header row of the field
// names, then one row per contact. Control characters are left out of names and values
// alike, so nothing a record holds can end a field or a row early.

#ifndef OV_DOCUMENTS_MERGE_DATA_H_
#define OV_DOCUMENTS_MERGE_DATA_H_

#include <string>
#include <vector>

namespace ov::documents {

class MergeData {
 public:
  // `names` are the columns, in UTF-8.
  explicit MergeData(const std::vector<std::string>& names);

  // Adds the row of one contact: `values` as stored text (code page 437), one for each
  // column; missing ones are empty, extra ones are left out.
  void AddRow(const std::vector<std::string>& values);

  // The file's bytes so far.
  const std::string& text() const { return text_; }
  int rows() const { return rows_; }

 private:
  std::size_t columns_;
  std::string text_;
  int rows_ = 0;
};

}  // namespace ov::documents

#endif  // OV_DOCUMENTS_MERGE_DATA_H_
