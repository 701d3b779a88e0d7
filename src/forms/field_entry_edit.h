// Editing one field of a form: the editor its type takes, help on F1 and Shift+F1-F10, the
// code list on F7, and the field's check before the key is given back.

#ifndef OV_FORMS_FIELD_ENTRY_EDIT_H_
#define OV_FORMS_FIELD_ENTRY_EDIT_H_

#include <string_view>

#include "forms/field_entry.h"
#include "platform/console/keys.h"

namespace ov::forms {

// Edits line `line` of the field's value at (row, column) with the editor of its type:
// Integer and Tiny Integer as numbers of window-length digits without decimals (truncated
// back, held to the type's range); Numeric, Dollar, Percent as numbers; Date, Time, Phone
// Number with their editors; Int'l Phone Number and type 92 as 20 characters of kind A; a
// text block with the text-block editor; Logical as one character of " YN"; other types with
// the line editor (kind a, A for type 1, c for 2, C for 3, Z for 5), the value as wide as the
// larger of window length and data width. Characters are echoed as "*" when the input flag
// is 2 or more.
//
// F1 shows the help page `help_id`, or the field's own when it is empty (a screen whose F1
// has one page for all its fields), Shift+F1-F10 that of a key whose label is not blank (a
// Shift key with a blank label is an ordinary key), then the field is edited again. ESC and
// F2 are returned at once. F7 on a field with a code lookup opens the code list: a chosen
// code becomes the value and the key is ENTER, else 0 (the form stays on the field); when no
// list can be shown the field is edited again. Before any other key is returned the value
// must pass the field's check (field_entry_checks.h CheckField); when it fails the field is
// edited again. A value that lies outside its buffer is not edited: ENTER.
console::KeyCode EditField(const FieldEntry& entry, const RecordBuffers& buffers, int row,
                           int column, int line = 0, std::string_view help_id = {});

}  // namespace ov::forms

#endif  // OV_FORMS_FIELD_ENTRY_EDIT_H_
