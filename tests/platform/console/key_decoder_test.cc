#include "platform/console/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "platform/console/key_names.h"

#define NCURSES_NOMACROS
#include <curses.h>

namespace ov::console {
namespace {

// A key as its macro-file name, or its code in hex when it has none.
std::string Show(KeyCode key) {
  std::string name = KeyName(key);
  if (!name.empty()) return name;
  char hex[8];
  std::snprintf(hex, sizeof hex, "%04X", key);
  return hex;
}

// The keys decoded from a series of wgetch values, then a pause in the input.
std::string Decode(const std::vector<int>& inputs, KeyDecoder decoder = {}) {
  std::string keys;
  auto add = [&keys](KeyCode key) {
    if (key != kKeyNone) keys += (keys.empty() ? "" : " ") + Show(key);
  };
  for (int input : inputs) add(decoder.Feed(input));
  add(decoder.Flush());
  return keys;
}

// Bytes readable in a failure message: ESC as "^[", other control and non-ASCII bytes in hex.
std::string Escaped(const std::string& bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02x", c);
    text += c == 27 ? std::string("^[") : c >= 32 && c < 127 ? std::string(1, c) : hex;
  }
  return text;
}

std::string DecodeBytes(const std::string& bytes) {
  std::vector<int> inputs;
  for (unsigned char c : bytes) inputs.push_back(c);
  return Decode(inputs);
}

// Input as xterm and tmux send it when the terminal description does not name it.
TEST(KeyDecoder, RawSequences) {
  struct Case {
    const char* bytes;
    const char* keys;
  };
  const Case cases[] = {
      // Function keys: SS3, VT220 and xterm's modifier forms.
      {"\x1bOP", "F1"},
      {"\x1b[11~", "F1"},
      {"\x1bOS", "F4"},
      {"\x1b[15~", "F5"},
      {"\x1b[21~", "F10"},
      {"\x1b[23~", "F11"},
      {"\x1b[24~", "F12"},
      {"\x1b[1;2P", "SHFTF1"},
      {"\x1b[1;5P", "CTRLF1"},
      {"\x1b[1;3P", "ALTF1"},
      {"\x1b[1;9P", "ALTF1"},  // meta
      {"\x1b[21;2~", "SHFTF10"},
      {"\x1b[21;5~", "CTRLF10"},
      {"\x1b[12;3~", "ALTF2"},
      {"\x1b[1;3Q", "ALTF2"},
      {"\x1b[24;2~", "SHFTF12"},
      {"\x1b[23;5~", "CTRLF11"},
      {"\x1b[24;3~", "ALTF12"},
      // The cursor block, normal and application mode, and the keypad without NumLock.
      {"\x1b[A", "UP"},
      {"\x1bOB", "DN"},
      {"\x1b[D", "LFT"},
      {"\x1bOC", "RGT"},
      {"\x1b[H", "HOME"},
      {"\x1bOF", "END"},
      {"\x1b[1~", "HOME"},
      {"\x1b[4~", "END"},
      {"\x1b[7~", "HOME"},
      {"\x1b[8~", "END"},
      {"\x1b[5~", "PGUP"},
      {"\x1b[6~", "PGDN"},
      {"\x1b[2~", "INS"},
      {"\x1b[3~", "DEL"},
      {"\x1bOw", "HOME"},
      {"\x1bOn", "DEL"},
      {"\x1bOk", "+"},
      {"\x1bOM", "ENTER"},
      {"\x1b[1;5D", "CTRLLFT"},
      {"\x1b[1;5C", "CTRLRGT"},
      {"\x1b[1;5H", "CTRLHOME"},
      {"\x1b[1;5F", "CTRLEND"},
      {"\x1b[5;5~", "CTRLPGUP"},
      {"\x1b[6;5~", "CTRLPGDN"},
      {"\x1b[Z", "SHFTTAB"},
      // Alt as an ESC prefix.
      {"\x1bx", "ALTX"},
      {"\x1bX", "ALTX"},
      {"\x1bq", "ALTQ"},
      {"\x1bm", "ALTM"},
      {"\x1b"
       "1",
       "ALT1"},
      {"\x1b"
       "9",
       "ALT9"},
      {"\x1b"
       "0",
       "ALT0"},
      {"\x1b-", "ALTMIN"},
      {"\x1b=", "ALTEQUAL"},
      {"\x1bO", "ALTO"},  // ESC O with nothing after it
      // Control characters.
      {"\x01", "CTRLA"},
      {"\x13", "CTRLS"},
      {"\x11", "CTRLQ"},
      {"\x1a", "CTRLZ"},
      {"\t", "TAB"},
      {"\r", "ENTER"},
      {"\n", "CTRLJ"},  // Ctrl+Enter, 10
      {"\x7f", "BKS"},
      {"\x08", "BKS"},
      {"\x1b", "ESC"},
      {"\x1b\x1b", "ESC ESC"},
      {"\x1b\x1b[6~", "ESC PGDN"},
      // modifyOtherKeys and CSI u forms.
      {"\x1b[27;5;13~", "CTRLJ"},
      {"\x1b[13;5u", "CTRLJ"},
      {"\x1b[97;5u", "CTRLA"},
      {"\x1b[120;3u", "ALTX"},
      {"\x1b[9;2u", "SHFTTAB"},
      {"\x1b[27u", "ESC"},
      // Characters: ASCII, and UTF-8 mapped back to code page 437.
      {"aZ ~", "a Z   ~"},
      {"\xc3\xa9", "0082"},                   // é
      {"\xc3\x9c", "009A"},                   // Ü
      {"\xe2\x94\x80", "00C4"},               // ─
      {"\xc2\xa0", "00FF"},                   // no-break space
      {"\xe2\x82\xac", ""},                   // € is not in the code page
      {"\xe2\x98\xba", ""},                   // ☺ is a control code's glyph, not a key
      {"\xff", ""},                           // not UTF-8
      {"\xc0\x80", ""},                       // overlong
      {"\xed\xa0\x80", ""},                   // surrogate
      {"\xc3x", "x"},                         // broken off
      {"\xc3\xa9\xe2\x94\x80", "0082 00C4"},  // two characters
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeBytes(c.bytes), c.keys) << Escaped(c.bytes);
}

// A character typed that the code page does not hold is refused (the terminal rings its
// bell); dropped sequences and bytes that are no character are not.
TEST(KeyDecoder, CharactersOutsideTheCodePageAreRefused) {
  const struct {
    const char* bytes;
    int refused;
  } cases[] = {
      {"M\xc3\xbcller", 0},             // ü is in the code page
      {"\xc5\x81x", 1},                 // Ł is not
      {"\xe2\x82\xac\xe2\x82\xac", 2},  // nor €
      {"\x1b\xc3\xa9", 0},              // Alt+é: no key, but not a character typed
      {"\xff\xc0\x80", 0},              // not UTF-8
      {"\x1b[99~", 0},
  };
  for (const auto& c : cases) {
    KeyDecoder decoder;
    int refused = 0;
    for (const char* b = c.bytes; *b != '\0'; ++b) {
      (void)decoder.Feed(static_cast<unsigned char>(*b));
      refused += decoder.Refused() ? 1 : 0;
    }
    (void)decoder.Flush();
    refused += decoder.Refused() ? 1 : 0;
    EXPECT_EQ(refused, c.refused) << Escaped(c.bytes);
  }
}

TEST(KeyDecoder, UndecodableInputIsDropped) {
  struct Case {
    const char* bytes;
    const char* keys;
  };
  const Case cases[] = {
      {"\x1b[99~", ""},      // no such key
      {"\x1b[1;6P", ""},     // Ctrl+Shift+F1: no code
      {"\x1b[1;5A", ""},     // Ctrl+Up: no code
      {"\x1b[1;3D", ""},     // Alt+Left: no code
      {"\x1b[2;5~", ""},     // Ctrl+Ins: no code
      {"\x1b[1;2H", ""},     // Shift+Home: no code
      {"\x1b[1;0P", ""},     // not a modifier
      {"\x1b[1;17P", ""},    // not a modifier
      {"\x1b[1;-5P", ""},    // not a modifier
      {"\x1b[2;2P", ""},     // not xterm's form
      {"\x1b[1;2;3P", ""},   // too many parameters
      {"\x1b[?1;2c", ""},    // a terminal report
      {"\x1b[<0;1;1M", ""},  // a mouse report
      {"\x1b[1:5P", ""},     // sub-parameters
      {"\x1b[55;5u", ""},    // Ctrl+7
      {"\x1b[97;7u", ""},    // Ctrl+Alt+a
      {"\x1bO5P", ""},       // SS3 with parameters
      {"\x1b[1;5", ""},      // cut off
      {"\x1b[", ""},         // Alt+[: no code
      {"\x1b\r", ""},        // Alt+Enter: no code
      {"\x1b\x01", ""},      // Alt+Ctrl+A: no code
      {"\x1b\xc3\xa9", ""},  // Alt+é: no code
      {"\x1c\x1d\x1e\x1f", ""},
      // What follows a dropped sequence decodes normally.
      {"\x1b[99~x", "x"},
      {"\x1b[12345678901234567890~x", "x"},
      {"\x1b[1;5\x1b[6~", "PGDN"},
      {"\x1b[1;5\r", "ENTER"},
      {"\x1bO5Px", "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeBytes(c.bytes), c.keys) << Escaped(c.bytes);
}

// Keys ncurses recognised from the terminal description (xterm, tmux-256color).
TEST(KeyDecoder, CursesKeys) {
  KeyDecoder extended;
  extended.AddCursesKey(KEY_MAX + 10, kKeyLeft, kModCtrl);  // as kLFT5 gets at run time
  extended.AddCursesKey(KEY_MAX + 11, kKeyUp, kModCtrl);    // kUP5: no code
  struct Case {
    std::vector<int> inputs;
    const char* keys;
  };
  const Case cases[] = {
      {{KEY_F(1)}, "F1"},
      {{KEY_F(10)}, "F10"},
      {{KEY_F(11)}, "F11"},
      {{KEY_F(12)}, "F12"},
      {{KEY_F(13)}, "SHFTF1"},
      {{KEY_F(22)}, "SHFTF10"},
      {{KEY_F(24)}, "SHFTF12"},
      {{KEY_F(25)}, "CTRLF1"},
      {{KEY_F(34)}, "CTRLF10"},
      {{KEY_F(36)}, "CTRLF12"},
      {{KEY_F(37)}, ""},  // Ctrl+Shift+F1
      {{KEY_F(49)}, "ALTF1"},
      {{KEY_F(50)}, "ALTF2"},
      {{KEY_F(60)}, "ALTF12"},
      {{KEY_F(61)}, ""},  // Alt+Shift+F1
      {{KEY_HOME}, "HOME"},
      {{KEY_FIND}, "HOME"},
      {{KEY_END}, "END"},
      {{KEY_SELECT}, "END"},
      {{KEY_PPAGE}, "PGUP"},
      {{KEY_NPAGE}, "PGDN"},
      {{KEY_IC}, "INS"},
      {{KEY_DC}, "DEL"},
      {{KEY_UP}, "UP"},
      {{KEY_LEFT}, "LFT"},
      {{KEY_BTAB}, "SHFTTAB"},
      {{KEY_BACKSPACE}, "BKS"},
      {{KEY_ENTER}, "ENTER"},
      {{KEY_A1}, "HOME"},
      {{KEY_C3}, "PGDN"},
      {{KEY_SLEFT}, ""},
      {{KEY_MOUSE}, ""},
      {{KEY_MAX + 10}, ""},  // not told
      // Alt as an ESC prefix to a recognised key.
      {{27, KEY_F(2)}, "ALTF2"},
      {{27, KEY_LEFT}, ""},
      {{27, '[', KEY_F(1)}, "F1"},  // a cut-off sequence before it is dropped
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.inputs), c.keys) << c.inputs[0];
  EXPECT_EQ(Decode({KEY_MAX + 10}, extended), "CTRLLFT");
  EXPECT_EQ(Decode({KEY_MAX + 11}, extended), "");
}

TEST(KeyDecoder, ExtendedCapabilitiesAreTheCtrlCursorKeys) {
  std::string keys;
  for (const ExtendedKey& key : ExtendedKeys()) {
    KeyDecoder decoder;
    decoder.AddCursesKey(KEY_MAX + 1, key.plain, key.modifiers);
    keys += std::string(key.capability) + "=" + Decode({KEY_MAX + 1}, decoder) + " ";
  }
  EXPECT_EQ(keys,
            "kLFT5=CTRLLFT kRIT5=CTRLRGT kHOM5=CTRLHOME kEND5=CTRLEND kPRV5=CTRLPGUP "
            "kNXT5=CTRLPGDN ");
}

}  // namespace
}  // namespace ov::console
