// A block of text lines of one width, as the multi-line editors change it: every line exactly
// as long as the others, blank-padded. The block never grows or shrinks: a line pushed past
// its end is lost, and one that moves up leaves a blank line at the end.

#ifndef OV_FORMS_TEXT_LINES_H_
#define OV_FORMS_TEXT_LINES_H_

#include <string>
#include <string_view>
#include <vector>

namespace ov::forms {

using TextLines = std::vector<std::string>;

bool IsBlankLine(std::string_view text);

// Each REQUIRES: 0 <= line < lines.size(), 0 <= column < the width, every line as wide.

// Removes `line`; the lines below move up and the last line becomes blank.
void DeleteLine(TextLines& lines, int line);
// Inserts a blank line at `line`; the lines below move down and the last one is lost.
void InsertLine(TextLines& lines, int line);
// Moves the text from `column` on to a new line inserted below `line` (on the last line the
// text from `column` on is blanked).
void SplitLine(TextLines& lines, int line, int column);
// Inserts a blank at `column` (the last character of the line is lost) / deletes the
// character there (a blank comes in at the end).
void InsertBlank(std::string& text, int column);
void DeleteCharacter(std::string& text, int column);

}  // namespace ov::forms

#endif  // OV_FORMS_TEXT_LINES_H_
