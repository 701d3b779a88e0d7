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
