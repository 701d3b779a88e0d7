#include "platform/recman/stat_buffer.h"

#include <cstring>

#include "platform/coding.h"

namespace ov::recman {
namespace {

constexpr std::size_t kStatRecordLength = 0;
constexpr std::size_t kStatPageSize = 2;
constexpr std::size_t kStatKeyCount = 4;
constexpr std::size_t kStatRecordCount = 6;
constexpr std::size_t kStatFileFlags = 10;
constexpr std::size_t kStatFirstSegment = 16;
constexpr std::size_t kStatSegmentSize = 16;
constexpr std::size_t kStatSegmentPosition = 0;
constexpr std::size_t kStatSegmentLength = 2;
constexpr std::size_t kStatSegmentFlags = 4;
constexpr std::uint16_t kStatVariableLength = 1;
static_assert(kStatFirstSegment + kMaxSegments * kStatSegmentSize <= File::kStatSize);
static_assert(kStatFirstSegment + kStatSegmentLength == 18, "key 0's length is at offset 18");

}  // namespace

void EncodeStat(const FileSpec& spec, std::uint32_t records, std::uint8_t* buffer) {
  ByteSpan out(buffer, File::kStatSize);
  std::memset(buffer, 0, File::kStatSize);
  EncodeFixed16(Field(out, kStatRecordLength, 2), spec.record_length);
  EncodeFixed16(Field(out, kStatPageSize, 2), spec.page_size);
  EncodeFixed16(Field(out, kStatKeyCount, 2), static_cast<std::uint16_t>(spec.keys.size()));
  EncodeFixed32(Field(out, kStatRecordCount, 4), records);
  EncodeFixed16(Field(out, kStatFileFlags, 2), spec.variable_length ? kStatVariableLength : 0);
  // The unique values of a key are not kept (counting them reads the whole key), so they
  // stay 0.
  std::size_t at = kStatFirstSegment;
  for (const KeySpec& key : spec.keys) {
    for (const KeySegment& segment : key.segments) {
      ByteSpan entry = Field(out, at, kStatSegmentSize);
      EncodeFixed16(Field(entry, kStatSegmentPosition, 2), segment.position + 1);
      EncodeFixed16(Field(entry, kStatSegmentLength, 2), segment.length);
      EncodeFixed16(Field(entry, kStatSegmentFlags, 2), segment.flags);
      at += kStatSegmentSize;
    }
  }
}

}  // namespace ov::recman
