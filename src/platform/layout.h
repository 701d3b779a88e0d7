// Fixed record layouts as tables.
//
// Every fixed-layout record is described once, as a constexpr table of fields: name, offset,
// width, kind and, for a field of several equal elements, their count. The table is checked
// at compile time (IsValidLayout), fields are found by name at compile time (Named) or at run
// time (FindField), and the table can be walked at run time (forms, the dictionary, reports,
// import and export list names, offsets and widths from it). The Get/Put helpers read and
// write one field of a record through coding.h, so no other code computes an offset.
//
//   inline constexpr layout::Field kThingFields[] = {
//       {"length", 0, 2, layout::Kind::kWord},
//       {"name", 2, 10, layout::Kind::kText},
//       {"codes", 12, 2, layout::Kind::kWord, 4},  // 4 words: 12, 14, 16, 18
//   };
//   static_assert(layout::IsValidLayout(kThingFields, 20));
//   std::string name = layout::GetText(record, layout::Named(kThingFields, "name"));
//
// A table may hold a type derived from Field that adds what one record needs (the comm file
// marks the fields shutdown writes back); every function here takes such tables too.

#ifndef OV_PLATFORM_LAYOUT_H_
#define OV_PLATFORM_LAYOUT_H_

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "platform/coding.h"

namespace ov::layout {

enum class Kind : std::uint8_t {
  kText,      // fixed-width text: written blank-padded, read up to the first NUL (coding.h)
  kWord,      // 16-bit little-endian number, signed or unsigned as the reader takes it
  kLong,      // 32-bit little-endian number
  kDouble,    // 8-byte IEEE double, little-endian (amounts and other numbers)
  kDate,      // 8 characters "YYYYMMDD"; an empty date is 8 blanks
  kByte,      // one character or byte
  kDigit,     // one digit character
  kBytes,     // raw bytes: a record of its own, or data the reader interprets
  kKeyCodes,  // 16-bit key codes, one per element
  kZero,      // zero bytes: written as zero, never read
};

struct Field {
  std::string_view name;
  std::size_t offset = 0;
  std::size_t width = 0;  // of one element
  Kind kind = Kind::kBytes;
  std::size_t count = 1;  // elements of `width` bytes, one after another

  constexpr std::size_t Size() const { return width * count; }
  constexpr std::size_t End() const { return offset + Size(); }
};

// The width an element of `kind` must have; 0 when any width will do.
constexpr std::size_t KindWidth(Kind kind) {
  switch (kind) {
    case Kind::kWord:
    case Kind::kKeyCodes:
      return 2;
    case Kind::kLong:
      return 4;
    case Kind::kDouble:
    case Kind::kDate:
      return 8;
    case Kind::kByte:
    case Kind::kDigit:
      return 1;
    default:
      return 0;
  }
}

// True when every field of `fields` has a name of its own, at least one element, a width
// its kind allows, follows the field before it without overlapping it, and ends within a
// record of `size` bytes. Fields need not cover every byte: gaps belong to no field.
template <typename Table>
constexpr bool IsValidLayout(const Table& fields, std::size_t size) {
  std::size_t end = 0;
  for (const Field& field : fields) {
    const std::size_t kind_width = KindWidth(field.kind);
    if (field.name.empty() || field.width == 0 || field.count == 0) return false;
    if (kind_width != 0 && field.width != kind_width) return false;
    if (field.offset < end || field.End() > size) return false;
    end = field.End();
    int same_name = 0;
    for (const Field& other : fields) same_name += other.name == field.name ? 1 : 0;
    if (same_name != 1) return false;
  }
  return true;
}

// The field of `fields` named `name`, or nullptr when there is none.
template <typename Table>
constexpr auto FindField(const Table& fields, std::string_view name)
    -> decltype(&*std::begin(fields)) {
  for (const auto& field : fields) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

// Not constexpr: reaching it while Named is evaluated stops the compile.
inline void NoFieldOfThatName() {}

// The field of `fields` named `name`, found while compiling; a name the table lacks is a
// compile error.
template <typename Table>
consteval const auto& Named(const Table& fields, std::string_view name) {
  // A search of its own, not FindField: comparing a pointer with nullptr is not a constant
  // expression to GCC when it checks for null pointers (-fsanitize=undefined).
  for (const auto& field : fields) {
    if (field.name == name) return field;
  }
  NoFieldOfThatName();
  return *std::begin(fields);  // never reached: the call above stops the compile
}

// The bytes of element `index` of `field` in `record` (a span, array or vector of bytes),
// writable when the record is. REQUIRES: record holds field.End() bytes; index < field.count.
template <typename Record>
auto Bytes(Record&& record, const Field& field, std::size_t index = 0) {
  auto bytes = std::span(record);
  assert(index < field.count && field.End() <= bytes.size());
  return bytes.subspan(field.offset + index * field.width, field.width);
}

// A text or date element, as coding.h reads it: up to the first NUL or the element's end.
// REQUIRES: field.kind is kText or kDate, and as for Bytes.
inline std::string GetText(ConstByteSpan record, const Field& field, std::size_t index = 0) {
  assert(field.kind == Kind::kText || field.kind == Kind::kDate);
  return ov::GetText(Bytes(record, field, index));
}

// Every byte of an element as a string, NULs included: keys and record numbers compare all of
// them. REQUIRES: as for Bytes.
inline std::string GetRaw(ConstByteSpan record, const Field& field, std::size_t index = 0) {
  const ConstByteSpan bytes = Bytes(record, field, index);
  return std::string(bytes.begin(), bytes.end());
}

// Writes a text or date element, truncated to its width and padded with blanks ("" writes
// the empty date).
// REQUIRES: field.kind is kText or kDate, and as for Bytes.
inline void PutText(ByteSpan record, const Field& field, std::string_view text,
                    std::size_t index = 0) {
  assert(field.kind == Kind::kText || field.kind == Kind::kDate);
  ov::PutText(Bytes(record, field, index), text);
}

// Writes a date element as "%04d%02d%02d".
// REQUIRES: field.kind is kDate; 0 <= year <= 9999, 1 <= month <= 12, 1 <= day <= 31.
inline void PutDate(ByteSpan record, const Field& field, int year, int month, int day,
                    std::size_t index = 0) {
  assert(field.kind == Kind::kDate);
  assert(year >= 0 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= 31);
  char text[9];
  std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
  ov::PutText(Bytes(record, field, index), std::string_view(text, 8));
}

static_assert(std::numeric_limits<double>::is_iec559 && sizeof(double) == 8);

// An 8-byte IEEE double element, little-endian. REQUIRES: field.kind is kDouble, and as for
// Bytes.
inline double GetDouble(ConstByteSpan record, const Field& field, std::size_t index = 0) {
  assert(field.kind == Kind::kDouble);
  ConstByteSpan bytes = Bytes(record, field, index);
  const std::uint64_t bits =
      DecodeFixed32(bytes) | (static_cast<std::uint64_t>(DecodeFixed32(bytes.subspan(4))) << 32);
  return std::bit_cast<double>(bits);
}
inline void PutDouble(ByteSpan record, const Field& field, double value, std::size_t index = 0) {
  assert(field.kind == Kind::kDouble);
  ByteSpan bytes = Bytes(record, field, index);
  const auto bits = std::bit_cast<std::uint64_t>(value);
  EncodeFixed32(bytes, static_cast<std::uint32_t>(bits));
  EncodeFixed32(bytes.subspan(4), static_cast<std::uint32_t>(bits >> 32));
}

// A 16-bit element. REQUIRES: field.kind is kWord or kKeyCodes, and as for Bytes.
inline std::uint16_t GetWord(ConstByteSpan record, const Field& field, std::size_t index = 0) {
  assert(field.kind == Kind::kWord || field.kind == Kind::kKeyCodes);
  return DecodeFixed16(Bytes(record, field, index));
}
inline std::int16_t GetSignedWord(ConstByteSpan record, const Field& field, std::size_t index = 0) {
  return static_cast<std::int16_t>(GetWord(record, field, index));
}
inline void PutWord(ByteSpan record, const Field& field, std::uint16_t value,
                    std::size_t index = 0) {
  assert(field.kind == Kind::kWord || field.kind == Kind::kKeyCodes);
  EncodeFixed16(Bytes(record, field, index), value);
}

// A 32-bit element. REQUIRES: field.kind is kLong, and as for Bytes.
inline std::uint32_t GetLong(ConstByteSpan record, const Field& field, std::size_t index = 0) {
  assert(field.kind == Kind::kLong);
  return DecodeFixed32(Bytes(record, field, index));
}
inline void PutLong(ByteSpan record, const Field& field, std::uint32_t value,
                    std::size_t index = 0) {
  assert(field.kind == Kind::kLong);
  EncodeFixed32(Bytes(record, field, index), value);
}

// A one-byte element. REQUIRES: field.kind is kByte or kDigit, and as for Bytes.
inline Byte GetByte(ConstByteSpan record, const Field& field, std::size_t index = 0) {
  assert(field.kind == Kind::kByte || field.kind == Kind::kDigit);
  return Bytes(record, field, index)[0];
}
inline void PutByte(ByteSpan record, const Field& field, Byte value, std::size_t index = 0) {
  assert(field.kind == Kind::kByte || field.kind == Kind::kDigit);
  Bytes(record, field, index)[0] = value;
}

// Sets every byte of every element of `field` to zero. REQUIRES: record.size() >= field.End().
inline void Clear(ByteSpan record, const Field& field) {
  for (Byte& b : ov::Field(record, field.offset, field.Size())) b = 0;
}

}  // namespace ov::layout

#endif  // OV_PLATFORM_LAYOUT_H_
