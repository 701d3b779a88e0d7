#include "tools/ovsetup/printer_driver.h"

#include <charconv>

#include "platform/console/cp437.h"
#include "tools/ovsetup/catalogue_text.h"

namespace ov::setup {

namespace {

constexpr int kFirst = 128;
constexpr int kLast = 159;

bool InTable(std::string_view character) {
  return character.size() == 1 && static_cast<unsigned char>(character[0]) >= kFirst &&
         static_cast<unsigned char>(character[0]) <= kLast;
}

bool ByteNumber(std::string_view text, int* value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end == text.data() + text.size() && *value >= 1 && *value <= 255;
}

}  // namespace

std::string ParsePrinterDriver(std::string_view text, std::string* driver) {
  int line_number = 0;
  for (std::string_view line : SplitLines(text)) {
    ++line_number;
    if (line.empty() || line[0] == '#') continue;
    const std::string where = "line " + std::to_string(line_number) + ": ";
    const std::size_t equals = line.rfind('=');
    std::string character;
    int number = 0;
    if (equals == std::string_view::npos ||
        !console::Utf8TextToCp437(line.substr(0, equals), &character) || !InTable(character)) {
      return where + "a line is C=N with C a character of code page 437 from 128 to 159";
    }
    if (!ByteNumber(line.substr(equals + 1), &number)) {
      return where + "N is a number from 1 to 255";
    }
    *driver += character + "=" + std::to_string(number) + "\r\n";
  }
  return "";
}

std::string PrinterDriverText(std::string_view driver) {
  std::string text =
      "# The printer character table: C=N sends byte N in place of the character C.\n";
  for (std::string_view line : SplitLines(driver)) {
    int number = 0;
    if (line.size() < 3 || line[1] != '=' || !InTable(line.substr(0, 1)) ||
        !ByteNumber(line.substr(2), &number)) {
      continue;
    }
    text += Cp437ToUtf8(line.substr(0, 1)) + "=" + std::to_string(number) + "\n";
  }
  return text;
}

}  // namespace ov::setup
