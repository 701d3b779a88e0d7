// The text of one letter page as the page editor changes it: the page's lines, each exactly
// records::kMaxLineWidth (132) characters, blank-padded, for a letter of line width `width`
// (its right margin - left margin + 1, 1 to 132). Placeholders in brackets take no width
// when printed, so a line may hold `width` characters plus those of its placeholders.

#ifndef OV_LETTERS_PAGE_TEXT_H_
#define OV_LETTERS_PAGE_TEXT_H_

#include <string>
#include <string_view>

#include "forms/text_lines.h"

namespace ov::letters {

// How many characters `line` may hold: `width` plus the characters of its placeholders (each
// "[" through its "]"), at most 132; 132 while a "[" is not closed.
int LineCapacity(std::string_view line, int width);

struct TextCursor {
  int line = 0;
  int column = 0;
};

// Types `c` over the character at `at` (column < 132) and returns where the cursor goes:
// the next column, or, from the last column of the line's capacity (or past it), the next
// line. There the word being typed (the characters after the line's last blank) moves to the
// start of the next line when that line is blank, and the cursor follows it; a blank typed
// there, a line without a blank and a next line with text move only the cursor, to its
// start. On the page's last line the cursor stays.
TextCursor TypeCharacter(forms::TextLines& lines, TextCursor at, char c, int width);

// The line cut at its capacity, trimmed on both sides and placed at (width - length) / 2.
void CentreLine(std::string& line, int width);

// Lays the paragraph around `line` (the non-blank lines about it, up to blank lines or the
// page's edges) again from its first line: its words (blank-separated, but a placeholder is
// one word whatever it holds) as many on a line as its capacity takes, joined by one blank,
// two after a word ending in "!" or "?" and after one ending in "." before a capital; the
// first line's indentation is kept. Lines the paragraph no longer needs are removed, lines
// it needs more are inserted after it. When the page has not enough blank lines at its end
// for those, nothing changes: no text is pushed off the page. Nothing on a blank line.
void ReformatParagraph(forms::TextLines& lines, int line, int width);

// The last line with text; 0 when the page is blank.
int LastTextLine(const forms::TextLines& lines);

}  // namespace ov::letters

#endif  // OV_LETTERS_PAGE_TEXT_H_
