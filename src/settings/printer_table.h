// The printer character table: for each character code 128 to 159 the byte that printed
// output sends in its place. Every entry starts as '?'. The text file printer.drv of the
// current directory changes entries, one line each of the form C=N: the character C
// (128-159) and the decimal number N of the byte to send. A line whose N is 0, whose character
// lies outside 128-159 or that does not have that form changes nothing, nor does a last line
// without a line end.

#ifndef OV_SETTINGS_PRINTER_TABLE_H_
#define OV_SETTINGS_PRINTER_TABLE_H_

#include <array>
#include <cstdint>
#include <string_view>

namespace ov::settings {

constexpr int kFirstPrinterCharacter = 128;
constexpr int kPrinterCharacters = 32;  // 128-159

using PrinterTable = std::array<std::uint8_t, kPrinterCharacters>;

inline constexpr char kPrinterDriverFile[] = "printer.drv";

// Applies the lines of a printer.drv text to the table.
void ApplyPrinterDriver(std::string_view text, PrinterTable* table);

// The table for the printer.drv of the current directory: every entry '?', then the file's
// lines when it exists.
PrinterTable LoadPrinterTable();

}  // namespace ov::settings

#endif  // OV_SETTINGS_PRINTER_TABLE_H_
