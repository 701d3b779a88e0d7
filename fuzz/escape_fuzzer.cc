// ovfile's escaped and hex forms of record bytes: the input as a text to decode and as bytes
// to encode. Whatever decodes must encode into a text that decodes to the same bytes, and the
// encoding of any bytes must decode to them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "ovfile/escape.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string bytes, again;

  if (ov::ovfile::UnescapeBytes(input, &bytes)) {
    OV_FUZZ_CHECK(ov::ovfile::UnescapeBytes(ov::ovfile::EscapeBytes(bytes), &again));
    OV_FUZZ_CHECK(again == bytes);
  }
  OV_FUZZ_CHECK(ov::ovfile::UnescapeBytes(ov::ovfile::EscapeBytes(input), &again));
  OV_FUZZ_CHECK(again == input);

  if (ov::ovfile::UnhexBytes(input, &bytes)) {
    OV_FUZZ_CHECK(ov::ovfile::UnhexBytes(ov::ovfile::HexBytes(bytes), &again));
    OV_FUZZ_CHECK(again == bytes);
  }
  OV_FUZZ_CHECK(ov::ovfile::UnhexBytes(ov::ovfile::HexBytes(input), &again));
  OV_FUZZ_CHECK(again == input);
  return 0;
}
