// The value editors. Each edits one value in place, in its storage form inside the caller's
// buffer, at a screen position (row and column of the field's first character), reads keys
// only through ui::GetKey() (with the clock running while it waits) and returns the key that
// ended the editing. What that key means is the caller's business.
//
// Keys that end every editor: ESC, and every key EndsEditing() (national.h) names, which
// includes every function, cursor and Alt key the editor does not use itself. Data is drawn
// in the highlight colour with the window attribute (cells written directly).

#ifndef OV_FORMS_EDITORS_H_
#define OV_FORMS_EDITORS_H_

#include <string_view>

#include "platform/coding.h"
#include "platform/console/keys.h"

namespace ov::forms {

using console::KeyCode;

// The line editor. `value` is the text, blank-padded, its size the data width (only the first
// 80 bytes are edited); the screen window is `window_length` characters from (row, column)
// and the value scrolls in it when it is wider (a character 16 after the window marks that,
// and the cell is put back afterwards). `kind`:
//   'a' printable characters; 'A' the same with a-z made capitals;
//   'c' only characters of `set`; 'C' the same after a-z are made capitals;
//   'Z', 'z' digits and blank, the result right-aligned in the width.
// With `echo` false every character is shown as "*".
// Returns:
//   ENTER  after ENTER (the rest of the value from the cursor is blanked unless the cursor is
//          on the window's first cell) or when typing or moving passes the end of the value;
//   LFT    after Backspace, or LFT, on the first character (the value is unchanged);
//   TAB, SHFTTAB on the first character, and SHFTTAB when it moves before the first;
//   ESC, or the key itself for a key EndsEditing() names.
// REQUIRES: 1 <= window_length <= value.size().
KeyCode EditText(ByteSpan value, int row, int column, int window_length, char kind,
                 std::string_view set, bool echo);

// EditText with the window as wide as the value.
KeyCode EditFixedText(ByteSpan value, int row, int column, char kind, std::string_view set,
                      bool echo);

// The number editor: `value` shown as FormatNumber(digits, decimals, value) and edited as
// that text (digits, blank, "-", "," and, with decimals, "."). When the editing ends the text
// is checked: more integer digits than `digits`, more decimals than `decimals`, or (with
// decimals) two points or two signs asks message 34 (digits, decimals), or 45 (digits)
// without decimals, shows the old value and edits again. Otherwise `value` becomes the number
// read from the text (0.0 when it reads as none) and is shown again. A text left exactly as
// it was shown keeps the value as it was (a value shown as asterisks, or with more decimals
// than it shows, is not changed by passing through the field).
// Returns ENTER (ENTER, or typing past the end), LFT (Backspace or LFT on the first
// character), TAB, SHFTTAB, ESC or a key EndsEditing() names.
KeyCode EditNumber(double& value, int row, int column, int digits, int decimals);

// The date editor. `value` is "YYYYMMDD" or 8 blanks; the field shows "MM/DD/YYYY"
// ("DD/MM/YYYY" with EURODATE) and "Today's Date" stands on row 22, column 65 meanwhile (rows
// 22-23 are put back after). The three parts take digits, "-", "~" and blank; F5 gives today.
// Completed, the value becomes:
//   a date pattern (with "~"): non-zero parts zero-padded, zero parts all "~";
//   8 blanks when every part is empty or 0;
//   the relative date (today plus the parts) when any part is 0 or negative (two-digit
//   years are not widened then);
//   the date itself when month 1-12, day 1-31, year 1800-2999 (years 1-50 become 2001-2050,
//   51-99 become 1951-1999); any other date asks message 38 and is edited again, so the
//   field cannot be left with a wrong date.
// Returns ENTER (completed forwards, or F5), LFT (left backwards from the first part), or
// the key that ended a part (TAB, ESC, a key EndsEditing() names).
// REQUIRES: value.size() >= 8.
KeyCode EditDate(ByteSpan value, int row, int column);

// The time editor. `value` is "HHMM"; shown "HH:MM", hours and minutes edited as digits.
// Hours 0-24 and minutes 0-59 are stored "%02d%02d" (an empty time becomes "0000"); any
// other time asks message 39 and is edited again.
// Returns ENTER (completed forwards), LFT (left backwards) or the key that ended a part.
// REQUIRES: value.size() >= 4.
KeyCode EditTime(ByteSpan value, int row, int column);

// The telephone editor. `value` is 20 characters. With EUROPHON it is edited as free text
// (kind A, 20 characters). Otherwise it shows "(AAA) EEE-NNNN" and the area code, exchange
// and number (the first 10 characters) are edited as digits; TAB, ENTER and RGT go to the
// next part, SHFTTAB and LFT to the previous one. No check is made.
// Returns the key that ended the last part it edited: ENTER or TAB leaving forwards, LFT or
// SHFTTAB leaving backwards, or ESC or a key EndsEditing() names.
// REQUIRES: value.size() >= 20.
KeyCode EditPhone(ByteSpan value, int row, int column);

// The text-block editor: `value` holds `lines` lines of `line_length` characters, shown one
// line a row from (row, column). Typing overwrites and wraps the last word to a blank next
// line; INS and DEL shift the rest of a line; Alt+S splits the line at the cursor (when the
// block's last line is blank); Alt+J refills the paragraph around the cursor.
// Returns LFT (moved above the first line), ENTER (moved below the last line, by DN, ENTER
// or typing), ESC, or a key EndsEditing() names.
// REQUIRES: value.size() >= lines * line_length, lines >= 1, line_length >= 1.
KeyCode EditTextBlock(ByteSpan value, int row, int column, int lines, int line_length);

}  // namespace ov::forms

#endif  // OV_FORMS_EDITORS_H_
