// Terminal keyboard input decoded into key codes (keys.h), without a terminal: the terminal
// backend feeds it what ncurses' wgetch returns, which is either a key ncurses recognised
// from the terminal description (KEY_F(n), KEY_HOME, ...) or one byte of input that it did
// not recognise (characters, UTF-8 bytes and escape sequences of xterm-compatible terminals
// that the description lacks).
//
// Two tables drive it: what ncurses reports (KEY_F(13) and up in xterm's layout of modified
// function keys, plus the extended capabilities such as kLFT5 whose key numbers ncurses
// assigns at run time), and the raw escape sequences (CSI and SS3 forms with xterm's
// modifier parameter, and the modifyOtherKeys / CSI u forms of modified characters). A key
// with modifiers the key table has no code for, and every sequence not in the tables, is
// dropped, never guessed.

#ifndef OV_PLATFORM_CONSOLE_KEY_DECODER_H_
#define OV_PLATFORM_CONSOLE_KEY_DECODER_H_

#include <map>
#include <span>
#include <string>

#include "platform/console/cp437.h"
#include "platform/console/keys.h"

namespace ov::console {

// Modifier bits, as in xterm's modifier parameter minus one (meta counts as Alt).
constexpr int kModShift = 1;
constexpr int kModAlt = 2;
constexpr int kModCtrl = 4;

// An extended terminfo capability whose key ncurses numbers at run time.
struct ExtendedKey {
  const char* capability;  // "kLFT5"
  KeyCode plain;           // the key without modifiers
  int modifiers;
};
// The extended capabilities that give keys of the key table.
std::span<const ExtendedKey> ExtendedKeys();

class KeyDecoder {
 public:
  // Tells the decoder the meaning of a key number ncurses assigned to an extended
  // capability (key_defined() of its string).
  void AddCursesKey(int curses_key, KeyCode plain, int modifiers);

  // Feeds one value of wgetch: a byte 0-255 or an ncurses key number (KEY_MIN and up).
  // Returns the key it completes, or kKeyNone when it completes nothing or the input was
  // dropped.
  KeyCode Feed(int input);

  // True when the input just fed completed a character that code page 437 does not hold
  // (it gives no key): the terminal sounds its bell for it.
  bool Refused() const { return refused_; }

  // True inside an escape sequence or a UTF-8 character. The caller then waits the escape
  // delay for more input and, when none comes, calls Flush.
  bool Pending() const { return state_ != State::kGround; }

  // No more input came: a lone Esc gives kKeyEsc, ESC O gives Alt+O; anything else
  // incomplete is dropped (kKeyNone).
  KeyCode Flush();

 private:
  enum class State { kGround, kEscape, kCsi, kCsiSkip, kSs3, kUtf8 };

  KeyCode Ground(int byte);
  KeyCode CursesKey(int curses_key, int extra_modifiers) const;
  KeyCode FinishCsi(char final_byte) const;
  KeyCode Utf8Byte(int byte);

  State state_ = State::kGround;
  std::string csi_;         // parameter and intermediate bytes of a CSI sequence
  bool drop_utf8_ = false;  // the character being read had Alt with it: not a key
  bool refused_ = false;
  Utf8Decoder utf8_;
  std::map<int, std::pair<KeyCode, int>> extended_;  // curses key -> plain key, modifiers
};

}  // namespace ov::console

#endif  // OV_PLATFORM_CONSOLE_KEY_DECODER_H_
