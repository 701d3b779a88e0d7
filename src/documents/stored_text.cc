/*
 * Converts code page 437 to UTF-8 byte by byte: 0x41 passes as ASCII, 0x82 is looked up, 0x09 is
 * dropped.
 */
#include "documents/stored_text.h"

#include <cstdint>

#include "platform/console/cp437.h"

namespace ov::documents {

std::string StoredTextToUtf8(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x20 || byte == 0x7F) continue;
    console::AppendUtf8(out, byte < 0x80 ? char32_t{byte} : console::Cp437ToUnicode(byte));
  }
  return out;
}

}  // namespace ov::documents
