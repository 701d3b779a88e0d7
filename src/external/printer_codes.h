// The bytes an output sends: printer codes of the current printer definition (the
// session's) and text translated through the printer character table.

#ifndef OV_EXTERNAL_PRINTER_CODES_H_
#define OV_EXTERNAL_PRINTER_CODES_H_

#include <string>
#include <string_view>

namespace ov::external {

// The bytes of printer code n (0-25) of the current printer definition: up to its first zero
// byte, at most 30, each byte 255 sent as a zero byte. Empty when the code starts with a zero
// byte or all its 30 bytes are blanks.
std::string CodeBytes(int n);

// The text with every character 128-159 replaced by its byte of the printer character table.
std::string PrinterBytes(std::string_view text);

// For output to the screen or e-mail: code 0 becomes a form feed (12) and code 1 a line end
// (13 10); codes 2-25 stay.
void SetPlainLineCodes();

}  // namespace ov::external

#endif  // OV_EXTERNAL_PRINTER_CODES_H_
