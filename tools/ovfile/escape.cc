#include "ovfile/escape.h"

#include <algorithm>

namespace ov::ovfile {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendHex(unsigned char byte, std::string* out) {
  *out += kHexDigits[byte >> 4];
  *out += kHexDigits[byte & 0xf];
}

// The byte of two hex digits at text[at], or -1.
int HexByte(std::string_view text, std::size_t at) {
  if (at + 2 > text.size()) return -1;
  int high = HexValue(text[at]), low = HexValue(text[at + 1]);
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

}  // namespace

std::string EscapeBytes(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte == '\\') {
      out += "\\\\";
    } else if (byte >= 0x20 && byte <= 0x7e) {
      out += c;
    } else {
      out += "\\x";
      AppendHex(byte, &out);
    }
  }
  return out;
}

bool UnescapeBytes(std::string_view text, std::string* bytes) {
  bytes->clear();
  for (std::size_t i = 0; i < text.size();) {
    // The bytes that stand for themselves, up to the next escape, in one piece.
    const std::size_t escape = std::min(text.find('\\', i), text.size());
    bytes->append(text, i, escape - i);
    i = escape;
    if (i == text.size()) break;
    if (i + 1 < text.size() && text[i + 1] == '\\') {
      *bytes += '\\';
      i += 2;
    } else if (i + 1 < text.size() && text[i + 1] == 'x' && HexByte(text, i + 2) >= 0) {
      *bytes += static_cast<char>(HexByte(text, i + 2));
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

std::string HexBytes(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) AppendHex(static_cast<unsigned char>(c), &out);
  return out;
}

bool UnhexBytes(std::string_view text, std::string* bytes) {
  bytes->clear();
  if (text.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    int byte = HexByte(text, i);
    if (byte < 0) return false;
    *bytes += static_cast<char>(byte);
  }
  return true;
}

}  // namespace ov::ovfile
