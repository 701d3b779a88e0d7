// The two line layouts that the export writes and the import reads back: comma-delimited
// ("ACD") lines split into values, and fixed-field ("FFF") lines cut by the field
// descriptions that begin such a file.

#ifndef OV_IMPORT_LINE_FORMATS_H_
#define OV_IMPORT_LINE_FORMATS_H_

#include <string>
#include <string_view>
#include <vector>

namespace ov::import {

// A value longer than this cannot be stored; such a line is rejected whole rather than cut.
constexpr std::size_t kMaxValue = 84;
// A fixed-field line longer than this is rejected (message 292).
constexpr std::size_t kMaxFixedLine = 3070;
// Columns of one line at most.
constexpr int kMaxColumns = 199;

// Splits a comma-delimited line (without its line end) into values: a value ends at a comma
// outside double quotes; each is right-trimmed, loses its leading blanks when it holds a
// double quote, and loses the quotes that begin and end it. Returns "" or what is wrong: a
// value longer than kMaxValue, more than kMaxColumns values.
std::string SplitDelimited(std::string_view line, std::vector<std::string>* values);

// A field description read from a description line: name, type letter, width, decimals,
// code kind, and (fixed-field files) the start column from 1.
struct FieldDescription {
  std::string name;
  char type = 'a';
  int width = 0;
  int decimals = 0;
  char code_kind = ' ';
  int start = 0;
};

// The description of the values of a description line after its tag: name, type letter,
// width, decimals, code kind, start column. Returns "" or what is wrong.
std::string ParseDescription(const std::vector<std::string>& values, FieldDescription* out);

// The values of a fixed-field line, one per description, cut at the description's start
// column and width (a column past the line's end gives an empty value), right-trimmed.
// The values of a fixed-field description line after its tag, as the export writes them:
// name (15), type letter (1), width (2), decimals (1), code kind (1), start column (4).
std::vector<std::string> FixedDescriptionValues(std::string_view rest);

std::vector<std::string> SliceFixed(std::string_view line,
                                    const std::vector<FieldDescription>& descriptions);

}  // namespace ov::import

#endif  // OV_IMPORT_LINE_FORMATS_H_
