// Key values in two forms. The raw key is what callers see in a key buffer: the bytes of a
// key's segments taken from the record and put one after the other. The stored key is the
// raw key transformed segment by segment so that memcmp order is key order:
//   kKeyAlternate  each byte b becomes alternate[b];
//   kKeyInteger    the little-endian signed integer becomes big-endian with the sign bit
//                  flipped, so negative numbers sort before positive ones;
//   otherwise      the bytes as they are (unsigned byte order).
// Stored keys are what the index tables hold. Both forms are byte strings in std::string.

#ifndef OV_PLATFORM_RECMAN_KEY_CODEC_H_
#define OV_PLATFORM_RECMAN_KEY_CODEC_H_

#include <array>
#include <cstdint>
#include <string>

#include "platform/coding.h"
#include "platform/recman/engine.h"

namespace ov::recman {

using AlternateTable = std::array<std::uint8_t, 256>;

// The raw key of a record. REQUIRES: every segment lies inside the record.
std::string RawKey(const KeySpec& key, ConstByteSpan record);

// The stored form of a raw key. REQUIRES: raw.size() == key.length().
std::string StoredKey(const KeySpec& key, const AlternateTable& alternate, ConstByteSpan raw);

inline ConstByteSpan AsBytes(const std::string& bytes) {
  return ConstByteSpan(reinterpret_cast<const Byte*>(bytes.data()), bytes.size());
}

}  // namespace ov::recman

#endif  // OV_PLATFORM_RECMAN_KEY_CODEC_H_
