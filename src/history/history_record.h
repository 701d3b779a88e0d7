// HistoryRecord, the records of HISTORY.DAT in a database directory: one changed field of
// one save of a contact or company, with who saved it and when, and the value before and
// after. The saves of one record are numbered from 1; one save gives a record per field.
//
//   offset  width  field
//   0       2      record envelope: bytes in the record
//   2       1      kind: "C" a contact (P1.DAT), "P" a company (P2.DAT)   } key 0
//   3       10     record number                                           }
//   13      8      save number, digits with leading zeros                  }
//   21      3      field index within the save, digits                     }
//   24      3      user who saved
//   27      14     when: YYYYMMDDHHMMSS, local time
//   41      15     the field's name (the dictionary's, else the record layout's)
//   56      5      the field's offset in the record, digits
//   61      5      the field's width w, digits
//   66      w      the value before
//   66+w    w      the value after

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
    {"index", 21, 3, layout::Kind::kText},
    {"user", 24, 3, layout::Kind::kText},
    {"when", 27, 14, layout::Kind::kText},
    {"field name", 41, 15, layout::Kind::kText},
    {"offset", 56, 5, layout::Kind::kText},
    {"width", 61, 5, layout::Kind::kText},
});
constexpr std::size_t kHistoryHeaderSize = 66;
constexpr std::size_t kHistoryKeyLength = 22;
constexpr std::size_t kHistoryRecordMax = kHistoryHeaderSize + 2 * records::kContactBufferSize;
static_assert(layout::IsValidLayout(kHistoryFields, kHistoryHeaderSize));

namespace field {
inline constexpr const layout::Field& kKind = layout::Named(kHistoryFields, "kind");
inline constexpr const layout::Field& kNumber = layout::Named(kHistoryFields, "number");
inline constexpr const layout::Field& kSave = layout::Named(kHistoryFields, "save");
inline constexpr const layout::Field& kIndex = layout::Named(kHistoryFields, "index");
inline constexpr const layout::Field& kUser = layout::Named(kHistoryFields, "user");
inline constexpr const layout::Field& kWhen = layout::Named(kHistoryFields, "when");
inline constexpr const layout::Field& kFieldName = layout::Named(kHistoryFields, "field name");
inline constexpr const layout::Field& kOffset = layout::Named(kHistoryFields, "offset");
inline constexpr const layout::Field& kWidth = layout::Named(kHistoryFields, "width");
}  // namespace field

constexpr char kContactKind = 'C';
constexpr char kCompanyKind = 'P';

}  // namespace ov::history

#endif  // OV_HISTORY_HISTORY_RECORD_H_
