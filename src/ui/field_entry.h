// A field entry: one typed field of a screen definition, where it is shown and where its value
// lives. Entries follow one another in the screen block (screen_block.h).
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

#ifndef OV_UI_FIELD_ENTRY_H_
#define OV_UI_FIELD_ENTRY_H_

#include <cstddef>

namespace ov::ui {

constexpr std::size_t kEntryLength = 0;
constexpr std::size_t kEntryName = 2;
constexpr std::size_t kEntryNameWidth = 15;
constexpr std::size_t kEntryHelpId = 17;
constexpr std::size_t kEntryHelpIdWidth = 6;
constexpr std::size_t kEntryRow = 23;
constexpr std::size_t kEntryColumn = 24;
constexpr std::size_t kEntryType = 25;
constexpr std::size_t kEntryBuffer = 26;
constexpr std::size_t kEntryWindowLength = 27;
constexpr std::size_t kEntryDataWidth = 28;
constexpr std::size_t kEntryCheckKind = 29;
constexpr std::size_t kEntryLines = 30;
constexpr std::size_t kEntryHasDefault = 31;
constexpr std::size_t kEntryInputFlag = 32;
constexpr std::size_t kEntryValueOffset = 34;
constexpr std::size_t kEntryDefault = 36;

// The fixed part every entry holds.
constexpr std::size_t kEntryFixedSize = kEntryDefault;

static_assert(kEntryName + kEntryNameWidth == kEntryHelpId);
static_assert(kEntryHelpId + kEntryHelpIdWidth == kEntryRow);

}  // namespace ov::ui

#endif  // OV_UI_FIELD_ENTRY_H_
