// BTPARMS.SYS, the parameter file of each directory that holds database files: one fixed
// 64-byte record per file, giving the lengths the record manager interface needs.
//
//   offset  width  field
//        0      2  envelope: 64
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
#include "platform/layout.h"

namespace ov::store {

namespace parameter_layout {

using enum layout::Kind;

// clang-format off
inline constexpr layout::Field kParameterRecord[] = {
    {"envelope", 0, 2, kWord},
    {"file name", 2, 12, kText},
    {"key length", 14, 2, kWord},
    {"fixed length", 16, 2, kWord},
    {"record length", 18, 2, kWord},
    {"zero", 20, 44, kZero},
};
// clang-format on

}  // namespace parameter_layout

using parameter_layout::kParameterRecord;

constexpr int kParameterRecordSize = 64;
static_assert(layout::IsValidLayout(kParameterRecord, kParameterRecordSize));

// The parameter-record field named `name`; a name the table lacks is a compile error.
consteval const layout::Field& ParameterField(std::string_view name) {
  return layout::Named(kParameterRecord, name);
}

constexpr int kParameterKeyLength = static_cast<int>(ParameterField("file name").width);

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
