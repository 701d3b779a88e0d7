// The form loop: the fields of the current screen definition (the session's screen block)
// entered one after another, the cursor moving by the keys the editors return, until a key
// ends the form. The values are edited in place in the caller's record buffers; the caller
// decides what to do with them afterwards.

#ifndef OV_FORMS_FORM_H_
#define OV_FORMS_FORM_H_

#include <functional>

#include "forms/field_entry.h"
#include "platform/console/keys.h"

namespace ov::forms {

// A screen definition holds at most this many field entries; more end the program with
// exit code 1.
constexpr int kMaxFieldEntries = 100;
constexpr int kExitTooManyFields = 1;

// Where the form tells its caller which field it was on: the field last edited (or passed
// over), and the field the cursor moved to after it (that field itself when the key that
// ended the form is not a move).
struct FormCursor {
  int edited = 0;
  int next = 0;
};

// Runs the form over fields first (a) ... last (b) of the current screen, starting at field
// `start`. A `last` of 0 becomes the last field whose input flag is not 0.
//
// Each field with an input flag other than 0 is edited (field_entry_edit.h EditField; a
// field of several lines that is not a text block in the repeated-field editor, a type-16
// field in the line-list editor, list_editor.h); a field with input flag 0 is passed over with
// the key that brought the cursor to it. While a field with a code lookup is current, F7's
// label names its list (code_list_label.h); on other fields but field 0 a label this form set,
// or one beginning with "LIST" (any case), is blanked; the label from before is put back when
// the form ends.
//
// Moves, by the key: TAB the next field to the right on the row, else the first on a lower
// row, else a; ENTER, RGT the next field; SHFTTAB the nearest field to the left on the row,
// else the last on a higher row, else b; LFT the field before; HOME a (going on forwards);
// END b (going on backwards); UP the last field on a higher row not right of the cursor, else
// b; DN the first field on a lower row in the same column, else the next; 0 stays; a
// character key the next field. Beyond b wraps to a, before a to b.
//
// Ends with, and returns: ESC or F2 (after the field, without a move); a key that ends every
// editor that is not a move (national.h EndsEditing); any key after a field with a check kind
// of 4 or more was edited. F10 at once when `start` lies beyond the last field or the range
// holds no field to enter (input flag 0 everywhere). `cursor` receives the field edited and the
// field moved to, after each field.
console::KeyCode Form(int first, int last, int start, FormCursor& cursor,
                      const RecordBuffers& buffers);

// What a screen does after one of its fields was edited, before the cursor moves on (the
// name line rebuilt after a name, a code's follow-up): called with the field's number after
// every edit of an entered field, whatever key ended it.
using AfterField = std::function<void(int field)>;

// Form with `after_field` run after each field is edited.
console::KeyCode Form(int first, int last, int start, FormCursor& cursor,
                      const RecordBuffers& buffers, const AfterField& after_field);

}  // namespace ov::forms

#endif  // OV_FORMS_FORM_H_
