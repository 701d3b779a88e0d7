#include "documents/merge_data.h"

#include "documents/stored_text.h"

namespace ov::documents {

MergeData::MergeData(const std::vector<std::string>& names) : columns_(names.size()) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string name;
    for (const char c : names[i]) {
      if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) name += c;
    }
    AddField(name, i == 0);
  }
  text_ += "\r\n";
}

void MergeData::AddRow(const std::vector<std::string>& values) {
  for (std::size_t i = 0; i < columns_; ++i) {
    AddField(i < values.size() ? StoredTextToUtf8(values[i]) : std::string(), i == 0);
  }
  text_ += "\r\n";
  ++rows_;
}

void MergeData::AddField(std::string_view utf8, bool first) {
  if (!first) text_ += ',';
  text_ += '"';
  for (const char c : utf8) {
    if (c == '"') text_ += '"';
    text_ += c;
  }
  text_ += '"';
}

}  // namespace ov::documents
