// The data file of a word processor's own mail merge (LibreOffice Writer, Word): CSV as RFC
// 4180 has it, in UTF-8. A header row of the field names, then one row per contact; every
// field in double quotes with a double quote inside it doubled, every row ended by CR LF.
// Control characters are left out of names and values alike, so nothing a record holds can
// end a field or a row early.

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
  void AddField(std::string_view utf8, bool first);

  std::size_t columns_;
  std::string text_;
  int rows_ = 0;
};

}  // namespace ov::documents

#endif  // OV_DOCUMENTS_MERGE_DATA_H_
