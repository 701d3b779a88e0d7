// The printer character table printer.drv, kept as UTF-8 text in data/printer.txt: one line
// "C=N" for each character C of code page 437 from 128 to 159 (written as the character it
// shows, "é=101") and the decimal number N (1-255) of the byte a printer gets in its place.
// "#" lines and empty lines are ignored. Compiled into printer.drv, where C is the code page
// byte itself, and written back out as the same text.

#ifndef OV_TOOLS_OVSETUP_PRINTER_DRIVER_H_
#define OV_TOOLS_OVSETUP_PRINTER_DRIVER_H_

#include <string>
#include <string_view>

namespace ov::setup {

// The printer.drv bytes of the text form. Returns "" or what is wrong, as "line N: ...".
[[nodiscard]] std::string ParsePrinterDriver(std::string_view text, std::string* driver);

// The text form of printer.drv bytes; lines that are not of the form C=N are left out.
std::string PrinterDriverText(std::string_view driver);

}  // namespace ov::setup

#endif  // OV_TOOLS_OVSETUP_PRINTER_DRIVER_H_
