// The three checks a field's value passes before the cursor leaves it: the code lookup
// (kinds 1 and 5), the list of values (kinds 2 and 6) and the range (kinds 3 and 7).

#ifndef OV_FORMS_FIELD_ENTRY_CHECKS_H_
#define OV_FORMS_FIELD_ENTRY_CHECKS_H_

#include <cstdint>

#include "forms/field_entry.h"
#include "platform/console/cell_grid.h"

namespace ov::forms {

// Looks the value (its window-length characters) up in the field's lookup file, opened
// read-only, by the key prefix followed by the value, and shows what it finds at the
// description place (description row and column) of `grid` (the screen, or a copy of it),
// in the cell attribute `attribute`:
//   a blank value: passes; the description area (description length) is blanked;
//   a code found: passes; its description (description length characters from the
//     description offset of the record) is shown;
//   not found, or the file does not open: kind 1 shows "Not Found" and fails; kind 5
//     blanks the description and fails (the caller lets kind 5 pass).
// With a description length of 0 nothing is shown. No memory for the record: message 30,
// fails. A field without lookup data passes.
bool LookupCode(const FieldEntry& entry, ConstByteSpan value, std::uint8_t attribute,
                console::CellGrid& grid);

// Passes when the input flag is 0, the value (window length) is blank, or the value with
// trailing blanks removed, between two delimiters (the list text's first character), occurs
// in the list text.
bool ListCheck(const FieldEntry& entry, ConstByteSpan value);

// Passes when the input flag is 0, the type is not a number (Integer, Numeric, Dollar,
// Percent, Tiny Integer), the entry holds no range, or minimum <= value <= maximum.
bool RangeCheck(const FieldEntry& entry, ConstByteSpan value);

// The check of the field's kind on its value, as the editor applies it before the cursor may
// leave the field: LookupCode on the screen in the highlight colour (kind 5 always passes),
// ListCheck, RangeCheck; other kinds pass.
bool CheckField(const FieldEntry& entry, ConstByteSpan value);

}  // namespace ov::forms

#endif  // OV_FORMS_FIELD_ENTRY_CHECKS_H_
