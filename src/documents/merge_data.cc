/*
 * Builds CSV text in memory: the constructor writes the header row and fixes the column count, and
 * each AddRow appends a record of exactly that many fields.
 */
#include "documents/merge_data.h"

#include "documents/stored_text.h"
#include "merge/csv_text.h"

namespace ov::documents {
namespace {

std::string WithoutControls(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // Without the cast, a signed char would make UTF-8 bytes such as 0xC3 negative, and they would
    // be dropped.
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
  }
  return out;
}

}  // namespace

MergeData::MergeData(const std::vector<std::string>& names) : columns_(names.size()) {
  std::vector<std::string> header;
  for (const std::string& name : names) header.push_back(WithoutControls(name));
  text_ = merge::CsvRecord(header);
}

void MergeData::AddRow(const std::vector<std::string>& values) {
  std::vector<std::string> row(columns_);
  for (std::size_t i = 0; i < columns_ && i < values.size(); ++i) {
    row[i] = StoredTextToUtf8(values[i]);
  }
  text_ += merge::CsvRecord(row);
  ++rows_;
}

}  // namespace ov::documents
