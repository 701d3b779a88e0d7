// How values are shown: numbers, dates, telephone numbers. Each returns a new text (the
// caller keeps it as long as it likes).

#ifndef OV_FORMS_FORMATS_H_
#define OV_FORMS_FORMATS_H_

#include <string>

#include "platform/coding.h"

namespace ov::forms {

// `value` with `decimals` decimals, right-aligned in NumberWidth(digits, decimals) characters,
// with "," before every group of three integer digits that has a digit on its left; the point
// is always ".". A value above 2147483647 or below -2147483647, or one whose text does not
// fit the width, gives the whole width of "*".
std::string FormatNumber(int digits, int decimals, double value);

// An Integer value as its field shows it: FormatNumber(digits, 0, value), but blanks of that
// width when the value is 0.
std::string FormatInteger(int digits, int value);

// A Tiny Integer value as its field shows it: "%*d" in `length` characters, blanks when 0.
std::string FormatTinyInteger(int length, int value);

// A stored date "YYYYMMDD" as "MM/DD/YYYY", or "DD/MM/YYYY" with EURODATE; the parts are
// copied as they are (a blank date gives "  /  /    ", a pattern keeps its "~").
// In all three formats a NUL ends the value and missing characters show as blanks.
std::string FormatDate(ConstByteSpan value);

// A stored telephone number: "(AAA) EEE-NNNN" of its first 10 characters, or with EUROPHON
// its first 20 characters.
std::string FormatPhone(ConstByteSpan value);

// A stored time "HHMM" as "HH:MM" (the parts as they are).
std::string FormatTime(ConstByteSpan value);

}  // namespace ov::forms

#endif  // OV_FORMS_FORMATS_H_
