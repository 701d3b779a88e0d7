// The fields of the current screen as a whole: showing their values, blanking their places
// and resetting their values to empty values and defaults. Fields are numbered from 0 in the
// order of their entries; a `last` of 0 means up to the last field.

#ifndef OV_FORMS_FORM_FIELDS_H_
#define OV_FORMS_FORM_FIELDS_H_

#include "forms/field_entry.h"

namespace ov::forms {

// Shows the values of fields first ... last whose input flag is below 2, in the highlight
// colour (cells written directly), at their rows and columns: each FormatField of line 0,
// trailing blanks removed for every field after the first of the range; a text block's
// further lines one row lower each; for code lookups the code's description as well
// (LookupCode). Drawn off screen and shown in one move.
void ShowFields(int first, int last, const RecordBuffers& buffers);

// Blanks the places of the fields from `first` on in the highlight colour: a number's number
// width, 5 characters for a Time, 10 for a Date, else the window length, on every line of a
// text block; and the description place of a code lookup that shows one.
void BlankFields(int first);

// Writes into the value of every field first ... last whose input flag is not 0 its empty
// value (Integer and Tiny Integer zero, Numeric, Dollar and Percent 0.0, a Date 8 blanks,
// phones 20 blanks, a Time 4 blanks, a text block or line list all its lines of blanks, other
// types blanks of their width), then, when it has one, its default value (2 bytes for an
// Integer, 8 for Numeric, Dollar, Percent and Date, 10 for a Phone Number, 15 for the
// international phones, 4 for a Time, 1 for a Tiny Integer, window length x lines for a text
// block or line list, else the window length; never more than 24 or than the entry holds); a
// Date default that is a pattern is resolved to a date (dates.h).
void ResetFields(int first, int last, const RecordBuffers& buffers);

}  // namespace ov::forms

#endif  // OV_FORMS_FORM_FIELDS_H_
