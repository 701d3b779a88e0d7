// The two pop-up editors of fields with several lines: the repeated-field editor (one value
// of the field's type a line) and the line-list editor (a type-16 text block edited in a
// window). Both open a framed window over the screen, give the function keys their own
// labels while open, and put the screen, the labels and their help ids back when they close.

#ifndef OV_FORMS_LIST_EDITOR_H_
#define OV_FORMS_LIST_EDITOR_H_

#include "forms/field_entry.h"
#include "platform/console/keys.h"

namespace ov::forms {

// Edits a field of 2 or more lines that is neither a text block nor a line list: its values
// one a line in a line box titled with the field's name, as wide as the formatted value (for
// Alpha and ALPHA fields wider than their window, the data width), at least the title, plus
// the description of a code lookup; at column 42 (3 when the field is right of column 39),
// moved left to end by column 78. F2 "Delete Field" deletes the line (the lines below move up,
// the last becomes zero bytes); F4 "Insert Field" inserts a zero-filled line (the last is
// lost); F10 "Exit", ESC and PgDn end with ENTER. HOME goes to the first line, END to the
// last; UP, LFT and SHFTTAB to the line above and PgUp to the first (ending with UP), DN to
// the line below; TAB on the first line, and UP, LFT, SHFTTAB on it, end with that key, DN on
// the last line ends with DN; 0 (a code list left without a choice) stays; any other key goes
// to the next line, after the last to the first. Afterwards line 0 is shown at the field's
// place. Returns the key that ended it.
console::KeyCode RepeatedFieldEditor(const FieldEntry& entry, const RecordBuffers& buffers);

// Edits a type-16 field: its lines of the larger of window length and data width (w) in a
// line box at column 3 (2 when w is 76), the field's name above it, with the text-block
// editor; F10 "Exit" is the only label. F2, ESC and F10 end with ENTER; the other keys that
// end the text-block editor are returned. Afterwards the field is shown at its place.
console::KeyCode LineListEditor(const FieldEntry& entry, const RecordBuffers& buffers);

}  // namespace ov::forms

#endif  // OV_FORMS_LIST_EDITOR_H_
