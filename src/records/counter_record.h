// CounterRecord, VOLUME.SYS kind "06": the last record number handed out to a contact or a
// company of the database.
//
//   offset  width  field
//   0       2      record envelope: 38
//   2       12     key "06" + database name
//   14      4      last number handed out (32-bit signed)
//   18      12     zero
//   30      4      second counter, kept by ovcounter (32-bit signed)
//   34      3      id prefix, kept by ovcounter
//   37      1      zero

#ifndef OV_RECORDS_COUNTER_RECORD_H_
#define OV_RECORDS_COUNTER_RECORD_H_

#include <array>
#include <cstddef>

#include "platform/layout.h"
#include "records/volume_kinds.h"

namespace ov::records {

constexpr std::size_t kCounterRecordSize = 38;

using CounterRecord = std::array<Byte, kCounterRecordSize>;

inline constexpr auto kCounterFields = std::to_array<layout::Field>({
    {"length", 0, 2, layout::Kind::kWord},
    {"key", 2, kVolumeKeyWidth, layout::Kind::kText},
    {"counter", 14, 4, layout::Kind::kLong},
    {"zero", 18, 12, layout::Kind::kZero},
    {"second counter", 30, 4, layout::Kind::kLong},
    {"id prefix", 34, 3, layout::Kind::kText},
    {"last zero", 37, 1, layout::Kind::kZero},
});
static_assert(layout::IsValidLayout(kCounterFields, kCounterRecordSize));
static_assert(layout::Named(kCounterFields, "last zero").End() == kCounterRecordSize);

// The fields by name.
namespace counter {
inline constexpr const layout::Field& kLength = layout::Named(kCounterFields, "length");
inline constexpr const layout::Field& kKey = layout::Named(kCounterFields, "key");
inline constexpr const layout::Field& kCounter = layout::Named(kCounterFields, "counter");
inline constexpr const layout::Field& kSecondCounter =
    layout::Named(kCounterFields, "second counter");
inline constexpr const layout::Field& kIdPrefix = layout::Named(kCounterFields, "id prefix");
}  // namespace counter

}  // namespace ov::records

#endif  // OV_RECORDS_COUNTER_RECORD_H_
