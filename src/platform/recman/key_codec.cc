#include "platform/recman/key_codec.h"

#include <cassert>

namespace ov::recman {

std::uint16_t KeySpec::length() const {
  std::uint16_t total = 0;
  for (const KeySegment& segment : segments) total += segment.length;
  return total;
}

std::string RawKey(const KeySpec& key, ConstByteSpan record) {
  std::string raw;
  raw.reserve(key.length());
  for (const KeySegment& segment : key.segments) {
    ConstByteSpan field = Field(record, segment.position, segment.length);
    raw.append(reinterpret_cast<const char*>(field.data()), field.size());
  }
  return raw;
}

std::string StoredKey(const KeySpec& key, const AlternateTable& alternate, ConstByteSpan raw) {
  assert(raw.size() == key.length());
  std::string stored(raw.size(), '\0');
  std::size_t at = 0;
  for (const KeySegment& segment : key.segments) {
    const std::size_t n = segment.length;
    if (segment.flags & kKeyInteger) {
      for (std::size_t i = 0; i < n; ++i) stored[at + i] = static_cast<char>(raw[at + n - 1 - i]);
      stored[at] = static_cast<char>(stored[at] ^ 0x80);
    } else if (segment.flags & kKeyAlternate) {
      for (std::size_t i = 0; i < n; ++i)
        stored[at + i] = static_cast<char>(alternate[raw[at + i]]);
    } else {
      for (std::size_t i = 0; i < n; ++i) stored[at + i] = static_cast<char>(raw[at + i]);
    }
    at += n;
  }
  return stored;
}

}  // namespace ov::recman
