/*
 * Builds CSV records in memory: CsvRecord joins its fields through AppendCsvField, which quotes a
 * field only where its text needs it, and then adds the record end.
 */
#include "merge/csv_text.h"

namespace ov::merge {

void AppendCsvField(std::string* record, std::string_view field, bool first) {
  if (!first) *record += ',';
  const bool quoted = field.find_first_of(",\"\r\n") != std::string_view::npos ||
                      (!field.empty() && (field.front() == ' ' || field.back() == ' '));
  if (!quoted) {
    *record += field;
    return;
  }
  *record += '"';
  // Doubling keeps an inner quote from ending the field: 5" is written as "5""".
  for (char c : field) {
    if (c == '"') *record += '"';
    *record += c;
  }
  *record += '"';
}

std::string CsvRecord(const std::vector<std::string>& fields) {
  std::string record;
  for (std::size_t i = 0; i < fields.size(); ++i) AppendCsvField(&record, fields[i], i == 0);
  return record + kCsvRecordEnd;
}

}  // namespace ov::merge
