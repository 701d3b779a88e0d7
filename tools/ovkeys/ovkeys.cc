// ovkeys: shows the name and code of every key pressed, as the programs receive it, so
// that users can check what their terminal sends. Esc twice in a row ends it.

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "platform/console/key_names.h"

namespace {

using ov::console::KeyCode;

constexpr char kUsage[] =
    "usage: ovkeys [--help | --version]\n"
    "\n"
    "Shows the name and code of every key pressed, as the programs receive it (the name is\n"
    "the one the macro file uses). Esc twice in a row ends it.\n";

constexpr int kFirstLine = 3;
constexpr int kLines = ov::console::kRows - kFirstLine;
constexpr std::uint8_t kNormal = 0x07;
constexpr std::uint8_t kBright = 0x0F;
constexpr std::uint8_t kHorizontalLine = 0xC4;

void Write(int row, std::string_view text, std::uint8_t attribute) {
  for (int column = 0; column < ov::console::kColumns; ++column) {
    std::uint8_t c = column < static_cast<int>(text.size()) ? text[column] : ' ';
    ov::console::Video().Set(row, column, {c, attribute});
  }
}

// "F1         0x3B00"; a character without a name (code page 437, 128-255) shows itself.
std::string Describe(KeyCode key) {
  std::string name = ov::console::KeyName(key);
  if (name.empty() && key >= 0x80 && key <= 0xFF) name = std::string(1, static_cast<char>(key));
  if (name.empty()) name = "(no name)";
  char line[64];
  std::snprintf(line, sizeof line, "%-10s 0x%04X%s", name.c_str(), key,
                key == ov::console::kKeyEsc ? "   (Esc again ends)" : "");
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
      std::fputs("ovkeys " OV_VERSION "\n", stdout);
      return 0;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    std::fprintf(stderr, "ovkeys: unknown argument %s (ovkeys --help tells more)\n", argv[1]);
    return 2;
  }
  ov::console::Open();
  Write(0, "ovkeys: the name and code of each key as the programs receive it", kBright);
  Write(1, "Press keys to see them; Esc twice in a row ends.", kNormal);
  Write(2, std::string(ov::console::kColumns, static_cast<char>(kHorizontalLine)), kNormal);
  ov::console::SetCursor(ov::console::kRows, 0);  // off the grid: hidden

  std::deque<std::string> lines;
  KeyCode previous = ov::console::kKeyNone;
  for (;;) {
    KeyCode key = ov::console::ReadKey();
    if (key == ov::console::kKeyNone) continue;
    lines.push_back(Describe(key));
    if (static_cast<int>(lines.size()) > kLines) lines.pop_front();
    for (int i = 0; i < kLines; ++i)
      Write(kFirstLine + i, i < static_cast<int>(lines.size()) ? lines[i] : "", kNormal);
    ov::console::Present();
    if (key == ov::console::kKeyEsc && previous == ov::console::kKeyEsc) break;
    previous = key;
  }
  ov::console::Close();
  return 0;
}
