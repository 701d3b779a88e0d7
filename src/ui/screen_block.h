// The current screen block: the screen definition in use, kept in the session.
//
//   offset  width        field
//   0       16-bit       record length in bytes; 0 = no screen definition loaded
//   2       6 chars      screen id ("MAIN  ")
//   8       16-bit       offset of the first field entry, counted from offset 232
//   10      16-bit       total bytes of all field entries
//   52      10 x 12      labels of F1 ... F10, blank-padded; all blank = no function here
//   172     10 x 6       help ids of F1 ... F10 (what Shift with the key shows)
//   232     variable     painted text, ended by a NUL byte
//   232 + (offset 8)     (offset 10) bytes of field entries, each beginning with its length

#ifndef OV_UI_SCREEN_BLOCK_H_
#define OV_UI_SCREEN_BLOCK_H_

#include <cstddef>
#include <string>
#include <vector>

#include "platform/coding.h"

namespace ov::ui {

constexpr std::size_t kScreenLength = 0;
constexpr std::size_t kScreenId = 2;
constexpr std::size_t kScreenIdWidth = 6;
constexpr std::size_t kScreenFieldsOffset = 8;
constexpr std::size_t kScreenFieldsBytes = 10;
constexpr std::size_t kScreenKeyLabels = 52;
constexpr std::size_t kScreenKeyLabelWidth = 12;
constexpr std::size_t kScreenKeyHelpIds = 172;
constexpr std::size_t kScreenKeyHelpIdWidth = 6;
constexpr std::size_t kScreenPaintedText = 232;
constexpr int kScreenKeys = 10;

static_assert(kScreenKeyLabels + kScreenKeys * kScreenKeyLabelWidth == kScreenKeyHelpIds);
static_assert(kScreenKeyHelpIds + kScreenKeys * kScreenKeyHelpIdWidth == kScreenPaintedText);

// The session's screen block, or an empty span when no screen definition is loaded (no
// block, or its record length is 0).
ByteSpan CurrentScreenBlock();

// The label of function key index 0-9 (F1 ... F10): its 12 characters, or those before a NUL.
// REQUIRES: block holds at least kScreenPaintedText bytes; 0 <= index < kScreenKeys.
std::string KeyLabel(ConstByteSpan block, int index);

// The field entries of a screen block, in order. Entries that would reach past the field
// area or the block, or that are too short to hold their fixed part, end the list.
std::vector<ConstByteSpan> FieldEntries(ConstByteSpan block);
std::vector<ByteSpan> FieldEntries(ByteSpan block);

}  // namespace ov::ui

#endif  // OV_UI_SCREEN_BLOCK_H_
