// BrowseLayout: the columns of a pick list of contacts (VOLUME.SYS kind "07") or companies
// (kind "37"), 56 bytes at offset 30 of the record: 8 column descriptors as 4 parallel
// arrays.
//
//   offset  width   field (within the layout)
//   0       8 x 2   positions, counted from record offset 2 (16-bit)
//   16      8 x 2   widths (16-bit; 0 = no column)
//   32      8 x 2   decimals (16-bit)
//   48      8 x 1   field types: 7 to 9 numeric, 10 date, 11 phone, 13 time, others text

#ifndef OV_RECORDS_BROWSE_LAYOUT_H_
#define OV_RECORDS_BROWSE_LAYOUT_H_

#include <array>
#include <cstddef>

#include "platform/layout.h"

namespace ov::records {

constexpr std::size_t kBrowseLayoutOffset = 30;  // in the VOLUME.SYS record
constexpr std::size_t kBrowseLayoutSize = 56;
constexpr int kBrowseColumns = 8;

inline constexpr auto kBrowseLayoutFields = std::to_array<layout::Field>({
    {"positions", 0, 2, layout::Kind::kWord, kBrowseColumns},
    {"widths", 16, 2, layout::Kind::kWord, kBrowseColumns},
    {"decimals", 32, 2, layout::Kind::kWord, kBrowseColumns},
    {"types", 48, 1, layout::Kind::kByte, kBrowseColumns},
});
static_assert(layout::IsValidLayout(kBrowseLayoutFields, kBrowseLayoutSize));
static_assert(layout::Named(kBrowseLayoutFields, "types").End() == kBrowseLayoutSize);

}  // namespace ov::records

#endif  // OV_RECORDS_BROWSE_LAYOUT_H_
