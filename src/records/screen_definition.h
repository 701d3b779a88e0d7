// ScreenDefinition records: a screen's painted text, fields and function-key labels, read from
// VOLUME.SYS (volume_kinds.h) or CONTROL.SYS (key "SYSTEM" and the tools' screens) into the
// session's current screen block (ui/screen_block.h).
//
//   offset  width  field
//   0       2      record envelope: bytes in the record
//   2       12     key
//   14      ...    the screen block from its offset 2 on (screen id, field area, labels,
//                  help ids, painted text, field entries)
//
// The block is the record without its key: its length word is the record length minus 12.

#ifndef OV_RECORDS_SCREEN_DEFINITION_H_
#define OV_RECORDS_SCREEN_DEFINITION_H_

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/layout.h"
#include "session/session.h"
#include "store/record_manager.h"

namespace ov::records {

constexpr std::size_t kScreenDefinitionSize = 4244;
constexpr std::size_t kScreenDefinitionKeyWidth = 12;
static_assert(kScreenDefinitionSize == kScreenBlockSize + kScreenDefinitionKeyWidth);

inline constexpr auto kScreenDefinitionFields = std::to_array<layout::Field>({
    {"length", 0, 2, layout::Kind::kWord},
    {"key", 2, kScreenDefinitionKeyWidth, layout::Kind::kText},
    {"block", 14, kScreenBlockSize - 2, layout::Kind::kBytes},
});
static_assert(layout::IsValidLayout(kScreenDefinitionFields, kScreenDefinitionSize));

// Field types of phone entries.
constexpr std::uint8_t kPhoneField = 11;
constexpr std::uint8_t kInternationalPhoneField = 12;
constexpr std::uint8_t kForeignPhoneField = 92;  // '\\': a phone field shown as typed

// True when a 2-character country code is foreign: not empty (blanks, or NUL first), "US"
// or "CN".
bool IsForeignCountry(std::string_view country_code);

// Reads the screen definition with key `key` from the open file `handle` into the session's
// current screen block (allocated when the session has none): the record's bytes from offset
// 14 go to block offset 2, the rest of the block is zero, and the length word is the record
// length minus 12. When `country_code` is foreign, type-11 entries become type 12.
// Returns the read's status. A failed read is shown with message 9999 (the text
// "FE: <status> <<key>>", answered with any key) and leaves an empty block (length 0: no
// screen definition loaded).
store::Status LoadScreenDefinition(store::Handle handle, std::string_view key,
                                   std::string_view country_code);

// After the country code of the contact on screen changed: in the current screen block,
// type-11 entries become type 92 when the new code is foreign, and type-92 entries type 11
// again when it is domestic. Nothing without a loaded screen definition.
void AdjustPhoneFieldsToCountry(std::string_view country_code);

}  // namespace ov::records

#endif  // OV_RECORDS_SCREEN_DEFINITION_H_
