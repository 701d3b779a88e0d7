/*
 * Converts between code page 437 bytes, Unicode characters and UTF-8, with one table for both
 * directions: a byte indexes it, and a character is searched for in its upper half.
 * Cp437TextToUtf8 goes through the table to AppendUtf8; Utf8TextToCp437 goes the other way,
 * through Utf8Decoder and UnicodeToCp437. The decoder keeps a partial character between calls, so
 * bytes must be fed in order and character() read after kDone.
 */
#include "platform/console/cp437.h"

#include <array>

namespace ov::console {

namespace {

// The screen glyph of every byte, as the PC's character generator draws it.
constexpr std::array<char32_t, 256> kCp437{{
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00  ☺☻♥♦♣♠•
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08 ◘○◙♂♀♪♫☼
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10 ►◄↕‼¶§▬↨
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18 ↑↓→←∟↔▲▼
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20  !"#$%&'
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28 ()*+,-./
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30 01234567
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38 89:;<=>?
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40 @ABCDEFG
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48 HIJKLMNO
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50 PQRSTUVW
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58 XYZ[\]^_
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60 `abcdefg
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68 hijklmno
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70 pqrstuvw
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78 xyz{|}~⌂
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80 Çüéâäàåç
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88 êëèïîìÄÅ
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90 ÉæÆôöòûù
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98 ÿÖÜ¢£¥₧ƒ
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0 áíóúñÑªº
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8 ¿⌐¬½¼¡«»
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0 ░▒▓│┤╡╢╖
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8 ╕╣║╗╝╜╛┐
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0 └┴┬├─┼╞╟
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8 ╚╔╩╦╠═╬╧
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0 ╨╤╥╙╘╒╓╫
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8 ╪┘┌█▄▌▐▀
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0 αßΓπΣσµτ
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8 ΦΘΩδ∞φε∩
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0 ≡±≥≤⌠⌡÷≈
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8 °∙·√ⁿ²■(nbsp)
}};

// The letters 0x80-0xA5 (Ç ü é ... ñ Ñ, with ¢ £ ¥ ₧ ƒ among them) without their accents.
constexpr char kPlainLetters[] = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounN";

}  // namespace

char AsciiStandIn(std::uint8_t byte) {
  if (byte >= 0x20 && byte < 0x7F) return static_cast<char>(byte);
  // These cases must come before the range test for '+' below: 0xBA, 0xC4 and 0xCD lie inside that
  // range but are straight lines, not crossings.
  switch (byte) {
    case 0x00:
    case 0xFF:
      return ' ';
    case 0xB3:
    case 0xBA:
    case 0xDD:
    case 0xDE:
      return '|';
    case 0xC4:
    case 0xCD:
    case 0xDC:
    case 0xDF:
      return '-';
    case 0xB0:
    case 0xB1:
    case 0xB2:
    case 0xDB:
    case 0xFE:
      return '#';
    case 0x10:
    case 0x1A:
      return '>';
    case 0x11:
    case 0x1B:
      return '<';
    case 0x18:
    case 0x1E:
      return '^';
    case 0x19:
    case 0x1F:
      return 'v';
  }
  if (byte > 0xB3 && byte < 0xDB) return '+';  // corners, tees and crossings
  // The string holds one letter for each of the 38 codes, in code order: 0x82 (é) has index 2 and
  // gives 'e'. A change to either bound needs the same change in the string.
  if (byte >= 0x80 && byte <= 0xA5) return kPlainLetters[byte - 0x80];
  return '?';
}

char32_t Cp437ToUnicode(std::uint8_t byte) { return kCp437[byte]; }

std::optional<std::uint8_t> UnicodeToCp437(char32_t character) {
  if (character < 0x80) return std::nullopt;
  // Starting at 0x80 leaves the control glyphs out: U+00E9 is found at 0x82, but U+263A, the glyph
  // of byte 01, gives nothing.
  for (int byte = 0x80; byte <= 0xFF; ++byte)
    if (kCp437[byte] == character) return static_cast<std::uint8_t>(byte);
  return std::nullopt;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // The lead byte holds the top bits and each later byte six more: U+00E9 becomes C3 A9.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+2502, the vertical line, becomes E2 94 82.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string Cp437TextToUtf8(std::string_view bytes) {
  std::string text;
  // A lower bound, since each input byte gives at least one output byte; characters outside ASCII
  // make the string grow past it.
  text.reserve(bytes.size());
  for (char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    // The table has glyphs for these codes, such as U+2302 for 0x7F, so they must be caught before
    // it is used.
    if (byte < 0x20 || byte == 0x7F) {
      text += ' ';
    } else if (byte < 0x80) {
      text += c;
    } else {
      AppendUtf8(text, kCp437[byte]);
    }
  }
  return text;
}

bool Utf8TextToCp437(std::string_view utf8, std::string* bytes) {
  bytes->clear();
  Utf8Decoder decoder;
  for (char c : utf8) {
    const auto byte = static_cast<std::uint8_t>(c);
    // Only an ASCII byte between characters takes this shortcut. One that cuts a character short
    // goes to the decoder, which answers kDone with the ASCII character; UnicodeToCp437 has no
    // byte for that, so C3 41 is refused.
    if (!decoder.Partial() && byte < 0x80) {
      if (byte < 0x20 || byte == 0x7F) return false;
      *bytes += c;
      continue;
    }
    const Utf8Decoder::Result result = decoder.Feed(byte);
    if (result == Utf8Decoder::Result::kInvalid) return false;
    if (result == Utf8Decoder::Result::kMore) continue;
    const std::optional<std::uint8_t> cp437 = UnicodeToCp437(decoder.character());
    if (!cp437.has_value()) return false;
    *bytes += static_cast<char>(*cp437);
  }
  // Text that stops inside a character, such as a single C3 at the end, is refused here.
  return !decoder.Partial();
}

Utf8Decoder::Result Utf8Decoder::Feed(std::uint8_t byte) {
  // Each continuation byte shifts in six bits: E2 94 82 builds 0x2, then 0x94, then 0x2502.
  if (remaining_ > 0 && (byte & 0xC0) == 0x80) {
    character_ = (character_ << 6) | (byte & 0x3F);
    if (--remaining_ > 0) return Result::kMore;
    // The value can be checked only when complete. E0 80 80 gives 0, below the minimum 0x800 for
    // three bytes; F4 90 80 80 gives 0x110000, above the last Unicode character; 0xD800-0xDFFF are
    // UTF-16 surrogates, not characters.
    bool valid = character_ >= minimum_ && character_ <= 0x10FFFF &&
                 !(character_ >= 0xD800 && character_ <= 0xDFFF);
    return valid ? Result::kDone : Result::kInvalid;
  }
  // Anything else starts a new character; a partial one before it is lost.
  remaining_ = 0;
  if (byte < 0x80) {
    character_ = byte;
    return Result::kDone;
  }
  // C0 and C1 are left out because they could only start overlong forms of ASCII. They end in
  // kInvalid below, as do a stray continuation byte and F5-FF.
  if (byte >= 0xC2 && byte <= 0xDF) {
    character_ = byte & 0x1F;
    remaining_ = 1;
    minimum_ = 0x80;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    character_ = byte & 0x0F;
    remaining_ = 2;
    minimum_ = 0x800;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    character_ = byte & 0x07;
    remaining_ = 3;
    minimum_ = 0x10000;
  } else {
    return Result::kInvalid;
  }
  return Result::kMore;
}

}  // namespace ov::console
