// The VOLUME.SYS records of a database that start-up and the menu program read. Key 0 of
// every VOLUME.SYS record is 12 characters: two digits naming the kind, then the database's
// 10-character name ("%2.2s%10.10s"). Every record begins with the same two fields, the
// envelope word (the record's length) and the key; the tables below give each kind's layout.
//
// Database record, kind "01" (the comm file carries its first 246 bytes):
//   offset  width     field
//   0       2         envelope: 2838
//   2       12        key "01" + database name
//   14      2         highest company-screen layout digit allowed (16-bit)
//   16      28        zero
//   44      66        database directory (P1-P3.DAT, DDB.SYS, DCB.SYS, OV3.MAC)
//   110     66        activity directory (P4.DAT)
//   176     66        definitions directory (P5-P7.DAT, CP5.DAT, CP6.DAT)
//   242     10        default name prefix of imported contacts
//   252     2         default state of imported contacts
//   256     2         default country of imported contacts and address blocks
//   287     1         multi-contact: 'Y' when the database keeps companies with contacts
//   288     63 x 40   default field values of imported contacts
//   2808    30        organisation name
//
// Counter record, kind "06":
//   offset  width     field
//   0       2         envelope: 38
//   2       12        key "06" + database name
//   14      4         last number handed out (32-bit)
//   18      12        zero
//   30      4         second counter (32-bit)
//   34      3         id prefix
//   37      1         zero
//
// Key table, kind "35" (start-up keeps its first 246 bytes as the volume record):
//   offset  width     field
//   0       2         envelope: 308
//   2       12        key "35" + database name
//   14      2         number of contact keys described (at most 11)
//   16      11 x 20   per key of P1.DAT, a key entry (below)
//   306     2         key number of P1.DAT that orders contacts by company number (16-bit)
//
// Key entry, within the key table:
//   offset  width     field
//   0       15        key name
//   15      1         field type
//   16      2         width (16-bit)
//   18      2         decimals (16-bit)

#ifndef OV_STARTUP_VOLUME_RECORDS_H_
#define OV_STARTUP_VOLUME_RECORDS_H_

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/layout.h"

namespace ov::startup {

inline constexpr char kVolumeFileName[] = "VOLUME.SYS";

inline constexpr char kDatabaseRecordKind[] = "01";
inline constexpr char kCounterKind[] = "06";
inline constexpr char kKeyTableKind[] = "35";

namespace volume_layout {

using enum layout::Kind;

// The fields every VOLUME.SYS record begins with.
inline constexpr layout::Field kVolumeEnvelope = {"envelope", 0, 2, kWord};
inline constexpr layout::Field kVolumeKey = {"key", 2, 12, kText};

// clang-format off
inline constexpr layout::Field kDatabaseRecord[] = {
    kVolumeEnvelope,
    kVolumeKey,
    {"highest layout", 14, 2, kWord},
    {"zero", 16, 28, kZero},
    {"database directory", 44, 66, kText},
    {"activity directory", 110, 66, kText},
    {"definitions directory", 176, 66, kText},
    {"default name prefix", 242, 10, kText},
    {"default state", 252, 2, kText},
    {"default country", 256, 2, kText},
    {"multi-contact", 287, 1, kByte},
    {"default values", 288, 40, kText, 63},
    {"organisation name", 2808, 30, kText},
};

inline constexpr layout::Field kCounterRecord[] = {
    kVolumeEnvelope,
    kVolumeKey,
    {"last number", 14, 4, kLong},
    {"zero", 18, 12, kZero},
    {"second counter", 30, 4, kLong},
    {"id prefix", 34, 3, kText},
    {"zero end", 37, 1, kZero},
};

inline constexpr layout::Field kKeyTable[] = {
    kVolumeEnvelope,
    kVolumeKey,
    {"key count", 14, 2, kWord},
    {"keys", 16, 20, kBytes, 11},
    {"company key", 306, 2, kWord},
};

inline constexpr layout::Field kKeyEntry[] = {
    {"name", 0, 15, kText},
    {"field type", 15, 1, kByte},
    {"width", 16, 2, kWord},
    {"decimals", 18, 2, kWord},
};
// clang-format on

}  // namespace volume_layout

using volume_layout::kCounterRecord;
using volume_layout::kDatabaseRecord;
using volume_layout::kKeyEntry;
using volume_layout::kKeyTable;
using volume_layout::kVolumeEnvelope;
using volume_layout::kVolumeKey;

constexpr std::size_t kDatabaseRecordSize = 2838;
constexpr std::size_t kCounterRecordSize = 38;
constexpr std::size_t kKeyTableRecordSize = 308;
constexpr std::size_t kKeyEntrySize = 20;

static_assert(layout::IsValidLayout(kDatabaseRecord, kDatabaseRecordSize));
static_assert(layout::IsValidLayout(kCounterRecord, kCounterRecordSize));
static_assert(layout::IsValidLayout(kKeyTable, kKeyTableRecordSize));
static_assert(layout::IsValidLayout(kKeyEntry, kKeyEntrySize));

// The field of each record named `name`; a name the table lacks is a compile error.
consteval const layout::Field& DatabaseField(std::string_view name) {
  return layout::Named(kDatabaseRecord, name);
}
consteval const layout::Field& CounterField(std::string_view name) {
  return layout::Named(kCounterRecord, name);
}
consteval const layout::Field& KeyTableField(std::string_view name) {
  return layout::Named(kKeyTable, name);
}
consteval const layout::Field& KeyEntryField(std::string_view name) {
  return layout::Named(kKeyEntry, name);
}

constexpr int kVolumeKeyLength = static_cast<int>(kVolumeKey.width);
constexpr std::size_t kVolumeKeyKindWidth = 2;  // the kind's digits that begin the key
constexpr std::size_t kKeyTableMaxKeys = KeyTableField("keys").count;

// The part of the key table the session keeps: it holds every key entry.
constexpr std::size_t kVolumeRecordSize = 246;

static_assert(KeyTableField("keys").width == kKeyEntrySize);
static_assert(KeyTableField("keys").End() <= kVolumeRecordSize);
static_assert(kVolumeRecordSize <= KeyTableField("company key").offset);

// The key of a database's record of one kind: "%2.2s%10.10s" (a name shorter than 10
// characters comes right-aligned, as C formats it; the session's name is always 10 long).
inline std::string VolumeKey(const std::string& kind, const std::string& database_name) {
  char key[kVolumeKeyLength + 1];
  std::snprintf(key, sizeof key, "%2.2s%10.10s", kind.c_str(), database_name.c_str());
  return key;
}

}  // namespace ov::startup

#endif  // OV_STARTUP_VOLUME_RECORDS_H_
