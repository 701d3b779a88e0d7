// Text helpers used throughout the system, over fixed-width blank-padded fields.

#ifndef OV_UI_TEXT_H_
#define OV_UI_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace ov::ui {

// True when the first n characters are blanks, or a NUL comes before any non-blank.
bool IsBlank(const char* text, int n);

// Removes every trailing character with a code of 32 or less.
void TrimRight(std::string& text);

// The position of the first occurrence of needle in text, or std::string_view::npos.
std::size_t FindText(std::string_view needle, std::string_view text);

}  // namespace ov::ui

#endif  // OV_UI_TEXT_H_
