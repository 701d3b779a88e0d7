#include "ui/text.h"

namespace ov::ui {

namespace {

bool IsTrailingJunk(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

bool IsBlank(const char* text, int n) {
  for (int i = 0; i < n; ++i) {
    if (text[i] == '\0') return true;
    if (text[i] != ' ') return false;
  }
  return true;
}

void TrimRight(std::string& text) {
  std::size_t n = text.size();
  while (n > 0 && IsTrailingJunk(text[n - 1])) --n;
  text.resize(n);
}

std::size_t FindText(std::string_view needle, std::string_view text) { return text.find(needle); }

}  // namespace ov::ui
