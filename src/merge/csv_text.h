// The conventions of the CSV files the system writes and reads (reports, export, import;
// RFC 4180): UTF-8 text,
// records ended by CR LF, a first record of field names, fields separated by commas; a field
// holding a comma, a double quote, a CR or an LF, or beginning or ending with a blank, is
// quoted, its double quotes doubled. Dates are YYYY-MM-DD, times HH:MM, numbers in decimal
// with a point.

#ifndef OV_MERGE_CSV_TEXT_H_
#define OV_MERGE_CSV_TEXT_H_

#include <string>
#include <string_view>
#include <vector>

namespace ov::merge {

inline constexpr char kCsvRecordEnd[] = "\r\n";

// Appends one field to `record`, after a comma unless `first`.
void AppendCsvField(std::string* record, std::string_view field, bool first);

// The record of `fields`, ended by CR LF.
std::string CsvRecord(const std::vector<std::string>& fields);

}  // namespace ov::merge

#endif  // OV_MERGE_CSV_TEXT_H_
