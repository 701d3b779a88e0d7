// Byte encoding of the stored records.
//
// Every multi-byte number in a record, a comm file or a record-manager buffer is
// little-endian; 16-bit words are read as signed or unsigned as the field says. Text fields
// are fixed-width and unterminated: PutText pads with blanks, GetText stops at the first NUL.
// No other code computes byte offsets into a number: it calls these helpers with a field's
// offset constant.

#ifndef OV_PLATFORM_CODING_H_
#define OV_PLATFORM_CODING_H_

#include <cassert>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace ov {

using Byte = std::uint8_t;
using ByteSpan = std::span<Byte>;
using ConstByteSpan = std::span<const Byte>;

// REQUIRES: dst.size() >= 2.
inline void EncodeFixed16(ByteSpan dst, std::uint16_t value) {
  assert(dst.size() >= 2);
  dst[0] = static_cast<Byte>(value & 0xff);
  dst[1] = static_cast<Byte>(value >> 8);
}

// REQUIRES: dst.size() >= 4.
inline void EncodeFixed32(ByteSpan dst, std::uint32_t value) {
  assert(dst.size() >= 4);
  dst[0] = static_cast<Byte>(value & 0xff);
  dst[1] = static_cast<Byte>((value >> 8) & 0xff);
  dst[2] = static_cast<Byte>((value >> 16) & 0xff);
  dst[3] = static_cast<Byte>(value >> 24);
}

// REQUIRES: src.size() >= 2.
inline std::uint16_t DecodeFixed16(ConstByteSpan src) {
  assert(src.size() >= 2);
  return static_cast<std::uint16_t>(src[0] | (src[1] << 8));
}

// REQUIRES: src.size() >= 2.
inline std::int16_t DecodeSigned16(ConstByteSpan src) {
  return static_cast<std::int16_t>(DecodeFixed16(src));
}

// REQUIRES: src.size() >= 4.
inline std::uint32_t DecodeFixed32(ConstByteSpan src) {
  assert(src.size() >= 4);
  return static_cast<std::uint32_t>(src[0]) | (static_cast<std::uint32_t>(src[1]) << 8) |
         (static_cast<std::uint32_t>(src[2]) << 16) | (static_cast<std::uint32_t>(src[3]) << 24);
}

// Writes text into a fixed-width field: truncated to the field, padded with blanks.
inline void PutText(ByteSpan field, std::string_view text) {
  std::size_t n = text.size() < field.size() ? text.size() : field.size();
  std::memcpy(field.data(), text.data(), n);
  std::memset(field.data() + n, ' ', field.size() - n);
}

// Reads a fixed-width field as text: up to the first NUL or the field's end. Trailing
// blanks are kept; callers that want them gone trim.
inline std::string GetText(ConstByteSpan field) {
  std::size_t n = 0;
  while (n < field.size() && field[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(field.data()), n);
}

// The field [offset, offset + width) of a buffer. REQUIRES: it lies inside the buffer.
inline ByteSpan Field(ByteSpan buffer, std::size_t offset, std::size_t width) {
  assert(offset + width <= buffer.size());
  return buffer.subspan(offset, width);
}
inline ConstByteSpan Field(ConstByteSpan buffer, std::size_t offset, std::size_t width) {
  assert(offset + width <= buffer.size());
  return buffer.subspan(offset, width);
}

}  // namespace ov

#endif  // OV_PLATFORM_CODING_H_
