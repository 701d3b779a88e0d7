#include "store/parameter_file.h"

#include <cctype>

#include "platform/dos/path_text.h"

namespace ov::store {

std::string ParameterKey(std::string_view path) {
  std::string key(dos::NamePart(path).substr(0, kParameterKeyLength));
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  key.resize(kParameterKeyLength, ' ');
  return key;
}

ParameterRecord EncodeParameterEntry(std::string_view path, const ParameterEntry& entry) {
  ParameterRecord record{};
  layout::PutWord(record, ParameterField("envelope"), kParameterRecordSize);
  layout::PutText(record, ParameterField("file name"), ParameterKey(path));
  layout::PutWord(record, ParameterField("key length"),
                  static_cast<std::uint16_t>(entry.key_length));
  layout::PutWord(record, ParameterField("fixed length"),
                  static_cast<std::uint16_t>(entry.fixed_length));
  layout::PutWord(record, ParameterField("record length"),
                  static_cast<std::uint16_t>(entry.record_length));
  layout::Clear(record, ParameterField("zero"));
  return record;
}

ParameterEntry DecodeParameterEntry(const ParameterRecord& record) {
  ParameterEntry entry;
  entry.key_length = layout::GetWord(record, ParameterField("key length"));
  entry.fixed_length = layout::GetWord(record, ParameterField("fixed length"));
  entry.record_length = layout::GetWord(record, ParameterField("record length"));
  return entry;
}

}  // namespace ov::store
