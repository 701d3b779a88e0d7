// BTPARMS.SYS, the parameter file of each directory that holds database files: one fixed
// 64-byte record per file, giving the lengths the record manager interface needs.
//
//   offset  width  field
//        0      2  record envelope, 64
//        2     12  file name without directory, upper case, blank-padded (key 0)
//       14      2  key length of key 0
//       16      2  fixed length: the minimum write length
//       18      2  record length: the largest record, the record buffer length
//       20     44  zero
// Internal to src/store.

#ifndef OV_STORE_PARAMETER_FILE_H_
#define OV_STORE_PARAMETER_FILE_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/coding.h"

namespace ov::store {

constexpr int kParameterRecordSize = 64;
constexpr int kParameterKeyLength = 12;
constexpr std::size_t kParameterNameOffset = 2;
constexpr std::size_t kParameterKeyLengthOffset = 14;
constexpr std::size_t kParameterFixedLengthOffset = 16;
constexpr std::size_t kParameterRecordLengthOffset = 18;
constexpr std::size_t kParameterZeroOffset = 20;
static_assert(kParameterNameOffset + kParameterKeyLength == kParameterKeyLengthOffset);
static_assert(kParameterZeroOffset + 44 == kParameterRecordSize);

using ParameterRecord = std::array<Byte, kParameterRecordSize>;

struct ParameterEntry {
  int key_length = 0;
  int fixed_length = 0;
  int record_length = 0;
};

// Key 0 of a file's entry: its name part, upper case, "%12.12s".
std::string ParameterKey(std::string_view path);

ParameterRecord EncodeParameterEntry(std::string_view path, const ParameterEntry& entry);
ParameterEntry DecodeParameterEntry(const ParameterRecord& record);

}  // namespace ov::store

#endif  // OV_STORE_PARAMETER_FILE_H_
