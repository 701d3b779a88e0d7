// How a field's value is shown: the text format field gives for one line of it.

#ifndef OV_FORMS_FIELD_ENTRY_FORMAT_H_
#define OV_FORMS_FIELD_ENTRY_FORMAT_H_

#include <string>

#include "forms/field_entry.h"

namespace ov::forms {

// The text of a value (one line, in its storage form) of the field `entry`:
//   Integer       the number in the window length's digits, blanks when 0
//   Numeric       the number with the entry's decimals; Dollar, Percent with 2
//   Date          "MM/DD/YYYY" (EURODATE: "DD/MM/YYYY")
//   Phone Number  "(AAA) EEE-NNNN" (EUROPHON: the 20 characters)
//   Time          "HH:MM"
//   Tiny Integer  the number right-aligned in the window length, blanks when 0
//   other types   the first window-length characters (up to a NUL), blank-padded
// A value shorter than its type's storage width (a bad entry) gives blanks of the window
// length.
std::string FormatField(const FieldEntry& entry, ConstByteSpan value);

}  // namespace ov::forms

#endif  // OV_FORMS_FIELD_ENTRY_FORMAT_H_
