#include "platform/console/key_decoder.h"

#include <array>
#include <charconv>
#include <vector>

#define NCURSES_NOMACROS
#include <curses.h>

namespace ov::console {

namespace {

// The codes of a key with each single modifier; 0 where the key table has none.
struct ModifiedForms {
  KeyCode plain, shift, ctrl, alt;
};

constexpr ModifiedForms FunctionKeyForms(int n) {
  auto nth = [n](KeyCode first) { return static_cast<KeyCode>(first + ((n - 1) << 8)); };
  return {FunctionKey(n), nth(kKeyShiftF1), nth(kKeyCtrlF1), nth(kKeyAltF1)};
}

constexpr std::array<ModifiedForms, 19> kModifiedForms{{
    FunctionKeyForms(1),
    FunctionKeyForms(2),
    FunctionKeyForms(3),
    FunctionKeyForms(4),
    FunctionKeyForms(5),
    FunctionKeyForms(6),
    FunctionKeyForms(7),
    FunctionKeyForms(8),
    FunctionKeyForms(9),
    FunctionKeyForms(10),
    {kKeyF11, kKeyShiftF11, kKeyCtrlF11, kKeyAltF11},
    {kKeyF12, kKeyShiftF12, kKeyCtrlF12, kKeyAltF12},
    {kKeyHome, 0, kKeyCtrlHome, 0},
    {kKeyEnd, 0, kKeyCtrlEnd, 0},
    {kKeyPgUp, 0, kKeyCtrlPgUp, 0},
    {kKeyPgDn, 0, kKeyCtrlPgDn, 0},
    {kKeyLeft, 0, kKeyCtrlLeft, 0},
    {kKeyRight, 0, kKeyCtrlRight, 0},
    {kKeyTab, kKeyShiftTab, 0, 0},
}};
static_assert(FunctionKeyForms(10).alt == 0x7100);

// What ncurses reports from the terminal description.
struct CursesKey {
  int key;
  KeyCode plain;
  int modifiers;
};

constexpr std::array<CursesKey, 19> kCursesKeys{{
    {KEY_HOME, kKeyHome, 0},
    {KEY_FIND, kKeyHome, 0},  // xterm names ESC [ 1 ~ "find"; tmux sends it for Home
    {KEY_END, kKeyEnd, 0},
    {KEY_SELECT, kKeyEnd, 0},  // and ESC [ 4 ~ "select", for End
    {KEY_PPAGE, kKeyPgUp, 0},
    {KEY_NPAGE, kKeyPgDn, 0},
    {KEY_IC, kKeyIns, 0},
    {KEY_DC, kKeyDel, 0},
    {KEY_UP, kKeyUp, 0},
    {KEY_DOWN, kKeyDown, 0},
    {KEY_LEFT, kKeyLeft, 0},
    {KEY_RIGHT, kKeyRight, 0},
    {KEY_BTAB, kKeyShiftTab, 0},
    {KEY_BACKSPACE, kKeyBackspace, 0},
    {KEY_ENTER, kKeyEnter, 0},
    // The keypad corners in application mode, as the PC keypad without NumLock.
    {KEY_A1, kKeyHome, 0},
    {KEY_A3, kKeyPgUp, 0},
    {KEY_C1, kKeyEnd, 0},
    {KEY_C3, kKeyPgDn, 0},
}};

// KEY_F(13) and up in xterm's layout: twelve keys for each modifier combination.
constexpr int kFunctionKeysPerGroup = 12;
constexpr std::array<int, 5> kFunctionKeyGroups{0, kModShift, kModCtrl, kModCtrl | kModShift,
                                                kModAlt};

constexpr std::array<ExtendedKey, 6> kExtendedKeys{{
    {"kLFT5", kKeyLeft, kModCtrl},
    {"kRIT5", kKeyRight, kModCtrl},
    {"kHOM5", kKeyHome, kModCtrl},
    {"kEND5", kKeyEnd, kModCtrl},
    {"kPRV5", kKeyPgUp, kModCtrl},
    {"kNXT5", kKeyPgDn, kModCtrl},
}};

// Raw sequences: the final byte of CSI 1 ; m X and SS3 X.
struct FinalByteKey {
  char final_byte;
  KeyCode plain;
};
constexpr std::array<FinalByteKey, 11> kFinalByteKeys{{
    {'A', kKeyUp},
    {'B', kKeyDown},
    {'C', kKeyRight},
    {'D', kKeyLeft},
    {'H', kKeyHome},
    {'F', kKeyEnd},
    {'P', kKeyF1},
    {'Q', FunctionKey(2)},
    {'R', FunctionKey(3)},
    {'S', FunctionKey(4)},
    {'Z', kKeyShiftTab},
}};

// Raw sequences: the number of CSI n ; m ~ (VT220 and xterm).
struct TildeKey {
  int number;
  KeyCode plain;
};
constexpr std::array<TildeKey, 20> kTildeKeys{{
    {1, kKeyHome},        {2, kKeyIns},         {3, kKeyDel},         {4, kKeyEnd},
    {5, kKeyPgUp},        {6, kKeyPgDn},        {7, kKeyHome},        {8, kKeyEnd},
    {11, kKeyF1},         {12, FunctionKey(2)}, {13, FunctionKey(3)}, {14, FunctionKey(4)},
    {15, FunctionKey(5)}, {17, FunctionKey(6)}, {18, FunctionKey(7)}, {19, FunctionKey(8)},
    {20, FunctionKey(9)}, {21, kKeyF10},        {23, kKeyF11},        {24, kKeyF12},
}};

// Raw sequences: the numeric keypad in application mode (SS3 X), as the PC keypad without
// NumLock; the operator keys and Enter give their characters.
constexpr std::array<FinalByteKey, 15> kKeypadKeys{{
    {'w', kKeyHome},
    {'x', kKeyUp},
    {'y', kKeyPgUp},
    {'t', kKeyLeft},
    {'v', kKeyRight},
    {'q', kKeyEnd},
    {'r', kKeyDown},
    {'s', kKeyPgDn},
    {'p', kKeyIns},
    {'n', kKeyDel},
    {'k', '+'},
    {'m', '-'},
    {'j', '*'},
    {'o', '/'},
    {'M', kKeyEnter},
}};

// Longest CSI parameter string kept; longer sequences are skipped to their end.
constexpr std::size_t kMaxCsi = 16;

KeyCode Modified(KeyCode plain, int modifiers) {
  if (modifiers == 0) return plain;
  for (const ModifiedForms& forms : kModifiedForms) {
    if (forms.plain != plain) continue;
    if (modifiers == kModShift) return forms.shift;
    if (modifiers == kModCtrl) return forms.ctrl;
    if (modifiers == kModAlt) return forms.alt;
    return kKeyNone;
  }
  return kKeyNone;
}

// A character typed without modifiers.
KeyCode Character(char32_t c) {
  if (c == 127 || c == kKeyBackspace) return kKeyBackspace;
  if (c >= 1 && c <= 26) return static_cast<KeyCode>(c);  // Ctrl+letter, Tab, LF, Enter
  if (c == kKeyEsc) return kKeyEsc;
  if (c >= 32 && c < 127) return static_cast<KeyCode>(c);
  if (auto byte = UnicodeToCp437(c)) return *byte;
  return kKeyNone;
}

bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

KeyCode ModifiedCharacter(char32_t c, int modifiers) {
  switch (modifiers) {
    case 0:
      return Character(c);
    case kModShift:
      if (c == kKeyTab) return kKeyShiftTab;
      return c >= 32 && c != 127 ? Character(c) : kKeyNone;
    case kModCtrl:
      if (IsAsciiLetter(c)) return static_cast<KeyCode>(c & 0x1F);
      return c == kKeyEnter ? kKeyCtrlEnter : kKeyNone;
    case kModAlt:
      if (IsAsciiLetter(c)) return AltLetterKey(static_cast<char>(c));
      if (c >= '1' && c <= '9') return static_cast<KeyCode>(kKeyAlt1 + ((c - '1') << 8));
      if (c == '0') return kKeyAlt0;
      if (c == '-') return kKeyAltMinus;
      if (c == '=') return kKeyAltEqual;
      return kKeyNone;
  }
  return kKeyNone;
}

// xterm's modifier parameter (1 + bits); -1 when it is not one.
int Modifiers(int parameter) {
  if (parameter < 0) return 0;  // absent
  if (parameter < 1 || parameter > 16) return -1;
  int bits = parameter - 1;
  return (bits & kModShift) | (bits & kModCtrl) | ((bits & (kModAlt | 8)) ? kModAlt : 0);
}

// The numbers of a CSI parameter string ("1;5"), -1 for an empty one; nothing when it
// holds anything but digits and semicolons.
std::vector<int> Parameters(const std::string& text) {
  if (text.find_first_not_of("0123456789;") != std::string::npos) return {};
  std::vector<int> numbers;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    int value = -1;
    if (end > start) {
      auto [ptr, error] = std::from_chars(text.data() + start, text.data() + end, value);
      if (error != std::errc() || ptr != text.data() + end) return {};
    }
    numbers.push_back(value);
    if (end == text.size()) return numbers;
    start = end + 1;
  }
}

KeyCode FindFinalByte(std::span<const FinalByteKey> table, char c) {
  for (const FinalByteKey& entry : table)
    if (entry.final_byte == c) return entry.plain;
  return kKeyNone;
}

// A character code with xterm's modifier parameter (CSI u and modifyOtherKeys forms).
KeyCode CharacterWith(int code, int modifier_parameter) {
  int modifiers = Modifiers(modifier_parameter);
  if (code < 0 || modifiers < 0) return kKeyNone;
  return ModifiedCharacter(static_cast<char32_t>(code), modifiers);
}

}  // namespace

std::span<const ExtendedKey> ExtendedKeys() { return kExtendedKeys; }

void KeyDecoder::AddCursesKey(int curses_key, KeyCode plain, int modifiers) {
  extended_[curses_key] = {plain, modifiers};
}

KeyCode KeyDecoder::CursesKey(int curses_key, int extra_modifiers) const {
  for (const auto& entry : kCursesKeys)
    if (entry.key == curses_key) return Modified(entry.plain, entry.modifiers | extra_modifiers);
  int n = curses_key - KEY_F(1);
  int group = n / kFunctionKeysPerGroup;
  if (n >= 0 && group < static_cast<int>(kFunctionKeyGroups.size())) {
    int number = n % kFunctionKeysPerGroup + 1;
    KeyCode plain = number <= 10 ? FunctionKey(number) : number == 11 ? kKeyF11 : kKeyF12;
    return Modified(plain, kFunctionKeyGroups[group] | extra_modifiers);
  }
  auto it = extended_.find(curses_key);
  if (it == extended_.end()) return kKeyNone;
  return Modified(it->second.first, it->second.second | extra_modifiers);
}

KeyCode KeyDecoder::FinishCsi(char final_byte) const {
  std::vector<int> p = Parameters(csi_);
  if (p.empty() || p.size() > 3) return kKeyNone;
  int second = p.size() > 1 ? p[1] : -1;
  if (final_byte == '~' && p[0] == 27)  // modifyOtherKeys: CSI 27 ; m ; code ~
    return p.size() == 3 ? CharacterWith(p[2], second) : kKeyNone;
  if (p.size() > 2) return kKeyNone;
  if (final_byte == 'u') return CharacterWith(p[0], second);  // CSI code ; m u
  int modifiers = Modifiers(second);
  if (modifiers < 0) return kKeyNone;
  if (final_byte == '~') {
    for (const TildeKey& entry : kTildeKeys)
      if (entry.number == p[0]) return Modified(entry.plain, modifiers);
    return kKeyNone;
  }
  if (p[0] != -1 && p[0] != 1) return kKeyNone;
  return Modified(FindFinalByte(kFinalByteKeys, final_byte), modifiers);
}

KeyCode KeyDecoder::Utf8Byte(int byte) {
  switch (utf8_.Feed(static_cast<std::uint8_t>(byte))) {
    case Utf8Decoder::Result::kMore:
      state_ = State::kUtf8;
      return kKeyNone;
    case Utf8Decoder::Result::kDone: {
      state_ = State::kGround;
      if (drop_utf8_) return kKeyNone;
      const KeyCode key = Character(utf8_.character());
      refused_ = key == kKeyNone;
      return key;
    }
    case Utf8Decoder::Result::kInvalid:
      break;
  }
  state_ = State::kGround;
  return kKeyNone;
}

KeyCode KeyDecoder::Ground(int byte) {
  if (byte == kKeyEsc) {
    state_ = State::kEscape;
    return kKeyNone;
  }
  if (byte >= 0x80) {
    drop_utf8_ = false;
    return Utf8Byte(byte);
  }
  return Character(static_cast<char32_t>(byte));
}

KeyCode KeyDecoder::Feed(int input) {
  refused_ = false;
  if (input > 0xFF) {
    // A key ncurses recognised; after a lone ESC it carries Alt (the meta prefix).
    int extra = state_ == State::kEscape ? kModAlt : 0;
    state_ = State::kGround;
    utf8_.Reset();
    return CursesKey(input, extra);
  }
  if (input < 0) return kKeyNone;
  switch (state_) {
    case State::kGround:
      return Ground(input);
    case State::kEscape:
      if (input == kKeyEsc) return kKeyEsc;  // the first was alone; this one may start more
      if (input == '[' || input == 'O') {
        state_ = input == '[' ? State::kCsi : State::kSs3;
        csi_.clear();
        return kKeyNone;
      }
      if (input >= 0x80) {  // Alt with a character outside ASCII: not a key
        drop_utf8_ = true;
        return Utf8Byte(input);
      }
      state_ = State::kGround;
      return ModifiedCharacter(static_cast<char32_t>(input), kModAlt);
    case State::kCsi:
    case State::kCsiSkip:
      if (input >= 0x40 && input <= 0x7E) {
        bool complete = state_ == State::kCsi;
        state_ = State::kGround;
        return complete ? FinishCsi(static_cast<char>(input)) : kKeyNone;
      }
      if (input >= 0x20 && input <= 0x3F) {
        if (csi_.size() == kMaxCsi) state_ = State::kCsiSkip;
        if (state_ == State::kCsi) csi_ += static_cast<char>(input);
        return kKeyNone;
      }
      // A control or non-ASCII byte breaks the sequence off and counts on its own.
      state_ = State::kGround;
      return Ground(input);
    case State::kSs3:
      if (input >= 0x40 && input <= 0x7E) {
        state_ = State::kGround;
        KeyCode key = FindFinalByte(kFinalByteKeys, static_cast<char>(input));
        return key != kKeyNone ? key : FindFinalByte(kKeypadKeys, static_cast<char>(input));
      }
      if (input >= 0x20 && input <= 0x3F) {  // parameters in SS3: not a form we know
        state_ = State::kCsiSkip;
        return kKeyNone;
      }
      state_ = State::kGround;
      return Ground(input);
    case State::kUtf8:
      if (input < 0x80) {
        utf8_.Reset();
        state_ = State::kGround;
        return Ground(input);
      }
      if ((input & 0xC0) != 0x80) drop_utf8_ = false;  // a new character begins
      return Utf8Byte(input);
  }
  return kKeyNone;
}

KeyCode KeyDecoder::Flush() {
  refused_ = false;
  KeyCode key = kKeyNone;
  if (state_ == State::kEscape) key = kKeyEsc;
  if (state_ == State::kSs3) key = ModifiedCharacter('O', kModAlt);
  state_ = State::kGround;
  utf8_.Reset();
  return key;
}

}  // namespace ov::console
