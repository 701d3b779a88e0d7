// The terminal key decoder on what wgetch can return. Every byte of the input is fed as it
// is, except 0xFF, which takes the two bytes after it as one little-endian value: 0 is the
// escape delay running out (Flush), 0xFFFF is ERR (-1), anything else is fed (0xFF itself,
// or an ncurses key number).

#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "platform/console/key_decoder.h"
#include "platform/console/key_names.h"

namespace {

using ov::console::KeyCode;

constexpr std::uint8_t kValueMark = 0xFF;
// ncurses numbers the extended capabilities' keys from here on (after KEY_MAX).
constexpr int kFirstExtendedKey = 0x200;

// The decoder hands out only keys of the key table: characters and named keys.
void CheckKey(KeyCode key) { OV_FUZZ_CHECK(key <= 0xFF || !ov::console::KeyName(key).empty()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ov::console::KeyDecoder decoder;
  int curses_key = kFirstExtendedKey;
  for (const ov::console::ExtendedKey& key : ov::console::ExtendedKeys()) {
    decoder.AddCursesKey(curses_key++, key.plain, key.modifiers);
  }
  for (std::size_t i = 0; i < size; ++i) {
    int input = data[i];
    if (input == kValueMark && i + 2 < size) {
      input = data[i + 1] | data[i + 2] << 8;
      i += 2;
      if (input == 0) {
        CheckKey(decoder.Flush());
        OV_FUZZ_CHECK(!decoder.Pending());
        continue;
      }
      if (input == 0xFFFF) input = -1;
    }
    CheckKey(decoder.Feed(input));
    if (input > 0xFF) OV_FUZZ_CHECK(!decoder.Pending());
  }
  CheckKey(decoder.Flush());
  OV_FUZZ_CHECK(!decoder.Pending());
  return 0;
}
