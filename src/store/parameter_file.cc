#include "store/parameter_file.h"

#include <cctype>

namespace ov::store {

std::string_view NamePart(std::string_view path) {
  std::size_t slash = path.find_last_of("\\:");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view DirectoryPart(std::string_view path) {
  std::size_t slash = path.rfind('\\');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

std::string ParameterKey(std::string_view path) {
  std::string key(NamePart(path).substr(0, kParameterKeyLength));
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  key.resize(kParameterKeyLength, ' ');
  return key;
}

ParameterRecord EncodeParameterEntry(std::string_view path, const ParameterEntry& entry) {
  ParameterRecord record{};
  ByteSpan r(record);
  EncodeFixed16(r, kParameterRecordSize);
  PutText(Field(r, kParameterNameOffset, kParameterKeyLength), ParameterKey(path));
  EncodeFixed16(Field(r, kParameterKeyLengthOffset, 2),
                static_cast<std::uint16_t>(entry.key_length));
  EncodeFixed16(Field(r, kParameterFixedLengthOffset, 2),
                static_cast<std::uint16_t>(entry.fixed_length));
  EncodeFixed16(Field(r, kParameterRecordLengthOffset, 2),
                static_cast<std::uint16_t>(entry.record_length));
  return record;
}

ParameterEntry DecodeParameterEntry(const ParameterRecord& record) {
  ConstByteSpan r(record);
  ParameterEntry entry;
  entry.key_length = DecodeFixed16(Field(r, kParameterKeyLengthOffset, 2));
  entry.fixed_length = DecodeFixed16(Field(r, kParameterFixedLengthOffset, 2));
  entry.record_length = DecodeFixed16(Field(r, kParameterRecordLengthOffset, 2));
  return entry;
}

}  // namespace ov::store
