// HistoryRecord, the records of HISTORY.DAT in a database directory: one save of a contact
// or company, with who saved it and when, and each field it changed with the value before
// and after. The saves of one record are numbered from 1.
//
//   offset  width  field
//   0       2      record envelope: bytes in the record
//   2       1      kind: "C" a contact (P1.DAT), "P" a company (P2.DAT)   } key 0
//   3       10     record number                                           }
//   13      8      save number, digits with leading zeros                  }
//   21      3      user who saved
//   24      14     when: YYYYMMDDHHMMSS, local time
//   38      3      how many changed fields follow, digits
//   41      ...    each changed field: its name (15, the dictionary's, else the record
//                  layout's), its offset in the record (5 digits), its width w (5 digits),
//                  the value before (w), the value after (w)

#ifndef OV_HISTORY_HISTORY_RECORD_H_
#define OV_HISTORY_HISTORY_RECORD_H_

#include <array>
#include <cstddef>

#include "platform/layout.h"
#include "records/contact_record.h"

namespace ov::history {

inline constexpr char kHistoryFileName[] = "HISTORY.DAT";

inline constexpr auto kHistoryFields = std::to_array<layout::Field>({
    {"kind", 2, 1, layout::Kind::kText},
    {"number", 3, 10, layout::Kind::kText},
    {"save", 13, 8, layout::Kind::kText},
    {"user", 21, 3, layout::Kind::kText},
    {"when", 24, 14, layout::Kind::kText},
    {"count", 38, 3, layout::Kind::kText},
});
constexpr std::size_t kHistoryHeaderSize = 41;
constexpr std::size_t kHistoryKeyLength = 19;
// Each changed field: name, offset, width, then the two values.
inline constexpr auto kChangeFields = std::to_array<layout::Field>({
    {"field name", 0, 15, layout::Kind::kText},
    {"offset", 15, 5, layout::Kind::kText},
    {"width", 20, 5, layout::Kind::kText},
});
constexpr std::size_t kChangeHeaderSize = 25;
// At most every byte of a record changed, each field with its header.
constexpr std::size_t kHistoryRecordMax = 65535;
static_assert(layout::IsValidLayout(kHistoryFields, kHistoryHeaderSize));
static_assert(layout::IsValidLayout(kChangeFields, kChangeHeaderSize));

namespace field {
inline constexpr const layout::Field& kKind = layout::Named(kHistoryFields, "kind");
inline constexpr const layout::Field& kNumber = layout::Named(kHistoryFields, "number");
inline constexpr const layout::Field& kSave = layout::Named(kHistoryFields, "save");
inline constexpr const layout::Field& kUser = layout::Named(kHistoryFields, "user");
inline constexpr const layout::Field& kWhen = layout::Named(kHistoryFields, "when");
inline constexpr const layout::Field& kCount = layout::Named(kHistoryFields, "count");
inline constexpr const layout::Field& kFieldName = layout::Named(kChangeFields, "field name");
inline constexpr const layout::Field& kOffset = layout::Named(kChangeFields, "offset");
inline constexpr const layout::Field& kWidth = layout::Named(kChangeFields, "width");
}  // namespace field

constexpr char kContactKind = 'C';
constexpr char kCompanyKind = 'P';

}  // namespace ov::history

#endif  // OV_HISTORY_HISTORY_RECORD_H_
