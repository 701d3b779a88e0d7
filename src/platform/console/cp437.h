// Code page 437, the character set of the screen and of every stored text, and its mapping
// to Unicode: one table for the screen dump, the terminal and keyboard input.

#ifndef OV_PLATFORM_CONSOLE_CP437_H_
#define OV_PLATFORM_CONSOLE_CP437_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ov::console {

// The character the screen shows for a code page 437 byte. Control codes 1-31 and 127 are
// their screen glyphs (smileys, arrows, the house); NUL shows as a blank.
char32_t Cp437ToUnicode(std::uint8_t byte);

// The ASCII character that stands in for the glyph of a byte on a terminal that cannot show
// it (a locale that is not UTF-8): the byte itself when it is printable ASCII; + - | for the
// line-drawing glyphs and the half blocks; # for the shades and full blocks; > < ^ v for the
// arrows and triangles; the letter without its accent for the accented letters; a blank for
// NUL and 255; ? for every other glyph.
char AsciiStandIn(std::uint8_t byte);

// The code page 437 byte 128-255 that shows the character, or nothing when the character is
// ASCII or not in the upper half of the code page. (Only the upper half maps back: the
// glyphs of the control codes must never turn into control keys.)
std::optional<std::uint8_t> UnicodeToCp437(char32_t character);

// Appends the UTF-8 form of a character. REQUIRES: character <= 0x10FFFF.
void AppendUtf8(std::string& out, char32_t character);

// Stored text as UTF-8, for files other programs read (export files): printable ASCII as it
// is, bytes 128-255 as the characters they show, NUL and the other control codes as blanks.
std::string Cp437TextToUtf8(std::string_view bytes);

// UTF-8 text as code page 437 bytes in *bytes: ASCII as it is, every other character as the
// byte of the upper half that shows it. False (*bytes then undefined) for text that is not
// UTF-8, holds a control code, or a character the code page lacks.
bool Utf8TextToCp437(std::string_view utf8, std::string* bytes);

// Reads UTF-8 one byte at a time.
class Utf8Decoder {
 public:
  enum class Result {
    kMore,     // inside a character: feed the next byte
    kDone,     // character() holds a complete character
    kInvalid,  // the byte cannot continue or start a character; the partial one is lost
  };
  Result Feed(std::uint8_t byte);
  char32_t character() const { return character_; }
  // True between the first and the last byte of a character.
  bool Partial() const { return remaining_ > 0; }
  void Reset() { remaining_ = 0; }

 private:
  char32_t character_ = 0;
  int remaining_ = 0;     // continuation bytes still expected
  char32_t minimum_ = 0;  // smallest value this length may encode (rejects overlong forms)
};

}  // namespace ov::console

#endif  // OV_PLATFORM_CONSOLE_CP437_H_
