// The printer.drv parser: the input is the file's text, applied to a table of '?' entries.
// Only lines of the form C=N with C in 128-159 and N not 0 change an entry.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "settings/printer_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ov::settings::PrinterTable table;
  table.fill('?');
  ov::settings::ApplyPrinterDriver(text, &table);
  if (text.find('=') == std::string_view::npos) {
    for (std::uint8_t entry : table) OV_FUZZ_CHECK(entry == '?');
  }
  return 0;
}
