// Record bytes as one line of text, the form ovfile dumps, loads and takes keys in:
// bytes 0x20 to 0x7e stand for themselves, except the backslash, written "\\"; every other
// byte is written "\xHH" with two upper-case hex digits. The hex form writes every byte as
// two hex digits.

#ifndef OV_TOOLS_OVFILE_ESCAPE_H_
#define OV_TOOLS_OVFILE_ESCAPE_H_

#include <string>
#include <string_view>

namespace ov::ovfile {

std::string EscapeBytes(std::string_view bytes);

// The bytes an escaped text stands for; hex digits may be either case, and bytes outside
// 0x20-0x7e other than the backslash are taken as themselves. false for a backslash not
// followed by "\" or "x" and two hex digits.
bool UnescapeBytes(std::string_view text, std::string* bytes);

std::string HexBytes(std::string_view bytes);
// false unless text is an even number of hex digits.
bool UnhexBytes(std::string_view text, std::string* bytes);

}  // namespace ov::ovfile

#endif  // OV_TOOLS_OVFILE_ESCAPE_H_
