#include "external/printer_codes.h"

#include <algorithm>

#include "external/printer_records.h"
#include "session/session.h"
#include "settings/printer_table.h"

namespace ov::external {

std::string CodeBytes(int n) {
  const ConstByteSpan code =
      layout::Bytes(ConstByteSpan(TheSession().printer_definition), PrinterField("codes"), n);
  if (std::all_of(code.begin(), code.end(), [](Byte b) { return b == ' '; })) return "";
  std::string bytes;
  for (Byte b : code) {
    if (b == 0) break;
    bytes += static_cast<char>(b == 255 ? 0 : b);
  }
  return bytes;
}

std::string PrinterBytes(std::string_view text) {
  const auto& table = TheSession().printer_table;
  std::string bytes(text);
  for (char& c : bytes) {
    const int code = static_cast<unsigned char>(c) - settings::kFirstPrinterCharacter;
    if (code >= 0 && code < settings::kPrinterCharacters) c = static_cast<char>(table[code]);
  }
  return bytes;
}

void SetPlainLineCodes() {
  const ByteSpan definition(TheSession().printer_definition);
  const layout::Field& codes = PrinterField("codes");
  ByteSpan page_end = layout::Bytes(definition, codes, kCodePageEnd);
  std::fill(page_end.begin(), page_end.end(), Byte{0});
  page_end[0] = 12;
  ByteSpan line_end = layout::Bytes(definition, codes, kCodeLineEnd);
  std::fill(line_end.begin(), line_end.end(), Byte{0});
  line_end[0] = 13;
  line_end[1] = 10;
}

}  // namespace ov::external
