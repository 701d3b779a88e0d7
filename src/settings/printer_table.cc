#include "settings/printer_table.h"

#include <cstdio>
#include <string>

#include "platform/dos/streams.h"

namespace ov::settings {

namespace {

// The number of a "C=N" line as "%d" reads it: blanks, a sign, digits. False without digits.
bool ReadNumber(std::string_view text, long* number) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  if (at == text.size() || text[at] < '0' || text[at] > '9') return false;
  long value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    if (value < 100000) value = value * 10 + (text[at] - '0');  // low byte is all that counts
  }
  *number = negative ? -value : value;
  return true;
}

void ApplyLine(std::string_view line, PrinterTable* table) {
  if (line.size() < 2 || line[1] != '=') return;
  const int character = static_cast<unsigned char>(line[0]);
  long number = 0;
  if (!ReadNumber(line.substr(2), &number) || number == 0) return;
  if (character < kFirstPrinterCharacter ||
      character >= kFirstPrinterCharacter + kPrinterCharacters) {
    return;
  }
  (*table)[character - kFirstPrinterCharacter] = static_cast<std::uint8_t>(number & 0xff);
}

}  // namespace

void ApplyPrinterDriver(std::string_view text, PrinterTable* table) {
  // Only lines ended by a line end count.
  for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
    ApplyLine(text.substr(0, end), table);
    text.remove_prefix(end + 1);
  }
}

PrinterTable LoadPrinterTable() {
  PrinterTable table;
  table.fill('?');
  std::FILE* file = dos::OpenStream(kPrinterDriverFile, "rb");
  if (file == nullptr) return table;
  std::string text;
  char chunk[512];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, n);
  dos::CloseStream(file);
  ApplyPrinterDriver(text, &table);
  return table;
}

}  // namespace ov::settings
