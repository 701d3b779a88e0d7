/*
 * Escapes single vCard values and folds whole lines; escaping comes first, because it adds
 * characters that count towards the folded length.
 */
#include "export/vcard_text.h"

namespace ov::exporting {

std::string EscapeVCardText(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\':
        escaped += "\\\\";
        break;
      case '\n':
        escaped += "\\n";
        break;
      case ',':
        escaped += "\\,";
        break;
      case ';':
        escaped += "\\;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string FoldVCardLine(std::string_view line) {
  std::string folded;
  std::size_t room = kVCardLineOctets;  // octets the physical line still takes
  std::size_t i = 0;
  while (i < line.size()) {
    // The octets of the character at i.
    std::size_t n = 1;
    while (i + n < line.size() && (static_cast<unsigned char>(line[i + n]) & 0xC0) == 0x80) ++n;
    // A character moves to the next line whole. The blank that begins a continuation line uses one
    // octet, leaving 74: a line of 100 ASCII characters splits into 75 and 25.
    if (n > room) {
      folded += kVCardLineEnd;
      folded += ' ';
      room = kVCardLineOctets - 1;
    }
    folded.append(line.substr(i, n));
    room -= n;
    i += n;
  }
  return folded + kVCardLineEnd;
}

}  // namespace ov::exporting
