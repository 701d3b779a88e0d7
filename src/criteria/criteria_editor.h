// The criteria editor of report definitions: the expression and the 26 conditions, one a
// line, each with its field, operator and value.

#ifndef OV_CRITERIA_CRITERIA_EDITOR_H_
#define OV_CRITERIA_CRITERIA_EDITOR_H_

#include "criteria/criteria_block.h"
#include "records/field_dictionary.h"

namespace ov::criteria {

enum class EditorEnd {
  kChecked,    // F10 or F3: the criteria compile
  kNamed,      // F5 with a named definition
  kCancelled,  // Esc: left without checking
};

// Edits `criteria` over the extended `dictionary` in rows 4 to 20: the expression on row 4,
// the conditions from row 6, 15 at a time (the list scrolls). Columns: the field number
// ("%3d" and the field's name, "Invalid Field #" for a number the dictionary does not have;
// F1 help FL-068, F7 the field picker), the operator (F1 FL-034; a blank one becomes EQ for
// numeric types and PM for the others; only the type's operators are taken; F7 steps to the
// next of them) and the value (F1 FL-067), entered with the editor of the field's type (Y or
// N for Logical, numbers, dates, times, phone numbers, else text of up to 24 characters;
// field 21 is normalised as a record number). Enter, Tab and Right go to the next column,
// Left, Backspace on the first character and Shift-Tab to the one before, Up and Down to
// the line above and below. F2 on the expression clears all criteria, on a condition deletes
// it (the ones after move up); F4 inserts an empty condition (the last is lost). F10 or F3
// compile the criteria (message 113 on an error, and the editing goes on); F5 leaves when
// `named`; Esc leaves at once.
EditorEnd EditCriteria(Criteria& criteria, const records::DictionaryBlock& dictionary, bool named);

}  // namespace ov::criteria

#endif  // OV_CRITERIA_CRITERIA_EDITOR_H_
