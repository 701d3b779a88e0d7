// TrashRecord, the records of TRASH.DAT in a database directory: what was deleted, kept so
// that it can be put back. One deletion is one entry: its items share the entry number, item
// 0 first. A contact's entry holds the contact (item 0) and its activities; an entry of
// activities deleted alone holds only activities.
//
//   offset  width  field
//   0       2      record envelope: bytes in the record
//   2       10     entry number, digits with leading zeros (key 0 with the item number)
//   12      4      item number, digits with leading zeros
//   16      1      kind: "C" a contact, "A" an activity
//   17      3      user who deleted it
//   20      14     when: YYYYMMDDHHMMSS, local time
//   34      10     record number of the contact
//   44      40     the contact's name as lists show it
//   84      ...    the record as it was stored, its own envelope first

#ifndef OV_TRASH_TRASH_RECORD_H_
#define OV_TRASH_TRASH_RECORD_H_

#include <array>
#include <cstddef>

#include "platform/layout.h"
#include "records/contact_record.h"

namespace ov::trash {

inline constexpr char kTrashFileName[] = "TRASH.DAT";

inline constexpr auto kTrashFields = std::to_array<layout::Field>({
    {"entry", 2, 10, layout::Kind::kText},
    {"item", 12, 4, layout::Kind::kText},
    {"kind", 16, 1, layout::Kind::kText},
    {"deleted by", 17, 3, layout::Kind::kText},
    {"deleted at", 20, 14, layout::Kind::kText},
    {"contact number", 34, 10, layout::Kind::kText},
    {"name", 44, 40, layout::Kind::kText},
});
constexpr std::size_t kTrashHeaderSize = 84;
constexpr std::size_t kTrashKeyLength = 14;
constexpr std::size_t kTrashRecordMax = kTrashHeaderSize + records::kContactBufferSize;
static_assert(layout::IsValidLayout(kTrashFields, kTrashHeaderSize));

namespace field {
inline constexpr const layout::Field& kEntry = layout::Named(kTrashFields, "entry");
inline constexpr const layout::Field& kItem = layout::Named(kTrashFields, "item");
inline constexpr const layout::Field& kKind = layout::Named(kTrashFields, "kind");
inline constexpr const layout::Field& kDeletedBy = layout::Named(kTrashFields, "deleted by");
inline constexpr const layout::Field& kDeletedAt = layout::Named(kTrashFields, "deleted at");
inline constexpr const layout::Field& kContactNumber =
    layout::Named(kTrashFields, "contact number");
inline constexpr const layout::Field& kName = layout::Named(kTrashFields, "name");
}  // namespace field

constexpr char kContactItem = 'C';
constexpr char kActivityItem = 'A';

}  // namespace ov::trash

#endif  // OV_TRASH_TRASH_RECORD_H_
