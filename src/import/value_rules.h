// How an imported value becomes a field's value: the normalising of phone numbers, times,
// zoned numbers, upper-case fields and dates, and the update modes that write it into a
// contact ('Y' replace, 'R' replace unless blank, '+' add, '-' subtract).

#ifndef OV_IMPORT_VALUE_RULES_H_
#define OV_IMPORT_VALUE_RULES_H_

#include <string>
#include <string_view>

#include "forms/dates.h"
#include "platform/coding.h"
#include "records/field_dictionary.h"

namespace ov::import {

// The YYYYMMDD date of an imported date value (leading blanks removed), or "" for an empty
// value:
//   6 digits:            YYMMDD when the first two are above 31, else MMDDYY;
//   8 characters with the same separator at places 3 and 6: YY/MM/DD when the first two are
//                        above 31, else MM/DD/YY;
//   8 digits:            YYYYMMDD when it begins with 19 or 20 and is a date, else MMDDYYYY;
//   10 characters:       YYYY/MM/DD when it begins with 19 or 20, else MM/DD/YYYY.
// A two-digit year is the year of that ending from 79 years before `today`'s year to 20
// after it. Returns false (a value that is not a date of the calendar, or of none of these
// forms) leaving *date empty.
bool ConvertDate(std::string_view value, const forms::CalendarDate& today, std::string* date);

// Normalises `value` for a field of `type` and `length` (without EUROPHON set: `europhon`
// false): phone numbers of 7, 8, 12, 13 and 14 characters to their digits (a missing area
// code as 3 blanks); "HH:MM" to "HHMM"; zoned values right-aligned in `length`; types 1, 3
// and 4 upper-cased; dates converted (ConvertDate); number values checked. Returns "" or why
// the value cannot be used.
std::string NormaliseValue(int type, int length, bool europhon, const forms::CalendarDate& today,
                           std::string* value);

// Writes a normalised value into a field's bytes by update mode `mode`: text-like fields
// (blank-filled, then the value, cut at the field's width), 'R' leaving the field when the
// value is blank; numbers ('+' and '-' of the value mark its sign): 'Y' and 'R' replace,
// '+' adds, '-' subtracts. Any other mode leaves the field. Returns "" or why not (a number
// value that is not a number).
std::string WriteValue(ByteSpan field, int type, char mode, std::string_view value);

// The text without the blanks and NULs that begin and end it.
std::string Trimmed(std::string_view text);
// The text in upper case (ASCII letters).
std::string Upper(std::string_view text);

// The field's value as text for comparing: trimmed text, or for numbers "%.6g".
std::string FieldText(ConstByteSpan field, int type);

// True when an imported value equals a field's text: case-insensitive, both trimmed, whole;
// numbers by their value. An empty value matches nothing.
bool SameValue(std::string_view value, ConstByteSpan field, int type);

}  // namespace ov::import

#endif  // OV_IMPORT_VALUE_RULES_H_
