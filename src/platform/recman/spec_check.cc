#include "platform/recman/spec_check.h"

namespace ov::recman {
namespace {

constexpr std::uint16_t kKnownFlags =
    kKeyDuplicates | kKeyModifiable | kKeyBinary | kKeySegmented | kKeyAlternate | kKeyInteger;
constexpr int kMinEntriesPerPage = 8;
constexpr int kEntryOverhead = 8;  // bytes of an index entry besides the key

bool IsIntegerLength(int n) { return n == 1 || n == 2 || n == 4 || n == 8; }

Status CheckKey(const KeySpec& key, const FileSpec& spec) {
  if (key.segments.empty()) return kInvalidKeyLength;
  int length = 0;
  for (const KeySegment& segment : key.segments) {
    if (segment.length == 0 || (segment.flags & ~kKnownFlags) != 0) return kInvalidKeyLength;
    if (segment.position + segment.length > spec.record_length) return kInvalidKeyPosition;
    if (segment.flags & kKeyInteger) {
      if (!IsIntegerLength(segment.length) || (segment.flags & kKeyAlternate)) {
        return kInvalidKeyLength;
      }
    }
    length += segment.length;
  }
  if (length > kMaxKeyLength) return kInvalidKeyLength;
  if (spec.page_size / (length + kEntryOverhead) < kMinEntriesPerPage) return kInvalidKeyLength;
  return kOk;
}

}  // namespace

Status CheckSpec(const FileSpec& spec) {
  if (spec.page_size < 512 || spec.page_size > 4096 || spec.page_size % 512 != 0) {
    return kPageSizeError;
  }
  if (spec.record_length == 0) return kInvalidRecordLength;
  if (spec.keys.empty()) return kInvalidKeyNumber;
  int segments = 0;
  for (const KeySpec& key : spec.keys) segments += static_cast<int>(key.segments.size());
  if (segments > kMaxSegments) return kInvalidKeyNumber;
  for (const KeySpec& key : spec.keys) {
    Status status = CheckKey(key, spec);
    if (status != kOk) return status;
  }
  return kOk;
}

FileSpec NormalizedSpec(FileSpec spec) {
  for (KeySpec& key : spec.keys) {
    if (key.segments.empty()) continue;
    const std::uint16_t key_flags = key.segments[0].flags & (kKeyDuplicates | kKeyModifiable);
    for (std::size_t i = 0; i < key.segments.size(); ++i) {
      std::uint16_t& flags = key.segments[i].flags;
      flags = (flags & ~(kKeyDuplicates | kKeyModifiable | kKeySegmented)) | key_flags;
      if (i + 1 < key.segments.size()) flags |= kKeySegmented;
    }
  }
  return spec;
}

}  // namespace ov::recman
