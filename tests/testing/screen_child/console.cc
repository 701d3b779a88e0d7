// --screen console: a small program on the console for the console tests: a framed title, then one
// line per key read ("F1 3B00"); the end-of-input hook writes a last line. With --colours, the last
// row shows "X" in each attribute of kColourSample. With --work, it first does some work that looks
// for a key between its steps, as long reports do, and writes "work done".

#include "platform/console/console.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/console/clock.h"
#include "platform/console/key_names.h"
#include "testing/screen_child/screens.h"

namespace ov::testing {
namespace {

using namespace ov::console;

void Write(int row, int column, std::string_view text) {
  for (char c : text) Video().Set(row, column++, {static_cast<std::uint8_t>(c), 0x07});
}

int row = 3;

constexpr std::uint8_t kColourSample[] = {0x07, 0x1F, 0x4E, 0x9A, 0x70, 0x08, 0x01, 0x0C, 0xF0};

void OnEndOfInput() { Write(row, 2, "input exhausted"); }

}  // namespace

int ConsoleChild(int argc, char** argv) {
  const bool work = argc > 1 && std::strcmp(argv[1], "--work") == 0;
  if (argc > 1 && std::strcmp(argv[1], "--colours") == 0) {
    int column = 0;
    for (std::uint8_t attribute : kColourSample) Video().Set(24, column++, {'X', attribute});
  }
  SetEndOfInputHook(OnEndOfInput);
  Open();
  // ┌──────┐
  // │ keys │
  // └──────┘
  Video().Set(0, 0, {218, 7});
  Video().Set(0, 7, {191, 7});
  Video().Set(2, 0, {192, 7});
  Video().Set(2, 7, {217, 7});
  for (int column = 1; column < 7; ++column) {
    Video().Set(0, column, {196, 7});
    Video().Set(2, column, {196, 7});
  }
  Video().Set(1, 0, {179, 7});
  Video().Set(1, 7, {179, 7});
  Write(1, 2, "keys");
  if (work) {
    int looks = 0;
    while (looks < 1000 && !KeyWaiting()) ++looks;
    Write(row++, 2, looks == 1000 ? "work done" : "work stopped by a key");
  }
  for (;;) {
    if (!KeyWaiting()) {  // the terminal has no key yet
      WaitForInput(1000);
      continue;
    }
    KeyCode key = ReadKey();
    std::string name = KeyName(key);
    if (name.empty()) name = std::string(1, static_cast<char>(key));
    char code[8];
    std::snprintf(code, sizeof code, " %04X", key);
    Write(row++, 2, name + code);
  }
}

}  // namespace ov::testing
