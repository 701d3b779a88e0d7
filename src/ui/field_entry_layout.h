// The layout of a field entry: one typed field of a screen definition, where it is shown and where
// its value lives. Entries follow one another in the screen block (screen_block.h).
//
//   offset  width    field
//   0       16-bit   length of this entry in bytes
//   2       15       field name, blank-padded (title of the code list and pop-up editors)
//   17      6        help id of the field
//   23      byte     screen row
//   24      byte     screen column
//   25      byte     field type
//   26      byte     record buffer 0-3 holding the value
//   27      byte     window length (for numbers: the integer digits)
//   28      byte     data width for text types (the value scrolls when larger than the
//                    window); decimals for Numeric
//   29      byte     check kind
//   30      byte     number of lines
//   31      byte     1 when a default value follows at offset 36
//   32      byte     input flag: 0 shown only; 1 entered; 2 or more entered, echoed as "*"
//   33      byte     not used
//   34      16-bit   offset of the value in its record buffer
//   36      ...      default value (window length x byte 31), then check data

#ifndef OV_UI_FIELD_ENTRY_LAYOUT_H_
#define OV_UI_FIELD_ENTRY_LAYOUT_H_

#include <cstddef>
#include <string_view>

#include "platform/layout.h"

namespace ov::ui {

namespace field_entry_layout {

using enum layout::Kind;

// The fixed part every entry holds, in offset order; byte 33 is not used.
// clang-format off
inline constexpr layout::Field kFieldEntry[] = {
    {"length", 0, 2, kWord},
    {"name", 2, 15, kText},
    {"help id", 17, 6, kText},
    {"row", 23, 1, kByte},
    {"column", 24, 1, kByte},
    {"type", 25, 1, kByte},
    {"buffer", 26, 1, kByte},
    {"window length", 27, 1, kByte},
    {"data width", 28, 1, kByte},
    {"check kind", 29, 1, kByte},
    {"lines", 30, 1, kByte},
    {"has default", 31, 1, kByte},
    {"input flag", 32, 1, kByte},
    {"value offset", 34, 2, kWord},
};
// clang-format on

}  // namespace field_entry_layout

using field_entry_layout::kFieldEntry;

// The fixed part every entry holds; the default value and check data follow it.
constexpr std::size_t kEntryFixedSize = 36;
static_assert(layout::IsValidLayout(kFieldEntry, kEntryFixedSize));

// The field-entry field named `name`; a name the table lacks is a compile error.
consteval const layout::Field& EntryField(std::string_view name) {
  return layout::Named(kFieldEntry, name);
}

}  // namespace ov::ui

#endif  // OV_UI_FIELD_ENTRY_LAYOUT_H_
