#include "platform/console/key_names.h"

#include <array>
#include <cctype>
#include <charconv>

namespace ov::console {

namespace {

struct KeyEntry {
  std::string_view name;
  KeyCode code;
};

// Keys with fixed names. Order matters only for KeyName: the first entry of a code names it.
constexpr std::array<KeyEntry, 33> kNamedKeys{{
    {"F11", kKeyF11},           {"F12", kKeyF12},
    {"SHFTF11", kKeyShiftF11},  {"SHFTF12", kKeyShiftF12},
    {"CTRLF11", kKeyCtrlF11},   {"CTRLF12", kKeyCtrlF12},
    {"ALTF11", kKeyAltF11},     {"ALTF12", kKeyAltF12},
    {"ENTER", kKeyEnter},       {"ALT0", kKeyAlt0},
    {"HOME", kKeyHome},         {"LFT", kKeyLeft},
    {"END", kKeyEnd},           {"UP", kKeyUp},
    {"DN", kKeyDown},           {"PGUP", kKeyPgUp},
    {"RGT", kKeyRight},         {"PGDN", kKeyPgDn},
    {"INS", kKeyIns},           {"DEL", kKeyDel},
    {"CTRLLFT", kKeyCtrlLeft},  {"CTRLPRT", kKeyCtrlPrint},
    {"CTRLPGUP", kKeyCtrlPgUp}, {"CTRLRGT", kKeyCtrlRight},
    {"CTRLPGDN", kKeyCtrlPgDn}, {"CTRLHOME", kKeyCtrlHome},
    {"CTRLEND", kKeyCtrlEnd},   {"SHFTTAB", kKeyShiftTab},
    {"ALTMIN", kKeyAltMinus},   {"ALTEQUAL", kKeyAltEqual},
    {"TAB", kKeyTab},           {"BKS", kKeyBackspace},
    {"ESC", kKeyEsc},
}};

constexpr std::array<KeyEntry, 8> kPseudoKeys{{
    {"DATE", kKeyMacroDate},
    {"TIME", kKeyMacroTime},
    {"REP", kKeyMacroRep},
    {"BEGDEF", kKeyMacroBegDef},
    {"ENDDEF", kKeyMacroEndDef},
    {"TITLE", kKeyMacroTitle},
    {"VFLD", kKeyMacroVfld},
    {"CHAR", kKeyMacroChar},
}};

// Letters in keyboard-row order with the scan code of the row's first key.
constexpr std::array<std::pair<std::string_view, int>, 3> kLetterRows{{
    {"QWERTYUIOP", 0x10},
    {"ASDFGHJKL", 0x1E},
    {"ZXCVBNM", 0x2C},
}};

// Decimal number at the start of text; 0 when there is none.
int Number(std::string_view text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool StartsWithDigit(std::string_view text) {
  return !text.empty() && std::isdigit(static_cast<unsigned char>(text[0]));
}

KeyCode Shifted(int n, int base) { return static_cast<KeyCode>(((n + base) & 0xFF) << 8); }

}  // namespace

KeyCode AltLetterKey(char letter) {
  char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (const auto& [row, first] : kLetterRows) {
    std::size_t i = row.find(upper);
    if (i != std::string_view::npos) return static_cast<KeyCode>((first + i) << 8);
  }
  return kKeyNone;
}

NamedKey LookupKeyName(std::string_view name) {
  if (name.empty()) return {};
  if (name.size() == 1) return {static_cast<KeyCode>(static_cast<unsigned char>(name[0]))};
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string_view n = upper;

  if (StartsWith(n, "WAIT ")) return {kKeyMacroWait, Number(n.substr(5))};
  for (const auto& e : kPseudoKeys)
    if (n == e.name) return {e.code};
  // The fixed names come before the "F" + number rule so that F11 is not F1 + 10.
  for (const auto& e : kNamedKeys)
    if (n == e.name) return {e.code};
  if (n[0] == 'F' && StartsWithDigit(n.substr(1))) return {Shifted(Number(n.substr(1)), 0x3A)};
  if (n.size() == 4 && StartsWith(n, "ALT")) {
    char c = n[3];
    if (c >= '1' && c <= '9') return {static_cast<KeyCode>(kKeyAlt1 + ((c - '1') << 8))};
    if (KeyCode k = AltLetterKey(c)) return {k};
  }
  if (n.size() == 5 && StartsWith(n, "CTRL")) return {static_cast<KeyCode>((n[4] - 64) & 0xFF)};
  if (StartsWith(n, "ALTF")) return {Shifted(Number(n.substr(4)), 0x67)};
  if (StartsWith(n, "SHFTF")) return {Shifted(Number(n.substr(5)), 0x53)};
  if (StartsWith(n, "CTRLF")) return {Shifted(Number(n.substr(5)), 0x5D)};
  return {};
}

std::string KeyName(KeyCode code) {
  for (const auto& e : kNamedKeys)
    if (code == e.code) return std::string(e.name);
  int high = code >> 8;
  int low = code & 0xFF;
  if (high == 0) {
    if (low >= 1 && low <= 26) return std::string("CTRL") + static_cast<char>(low + 64);
    for (const auto& e : kPseudoKeys)
      if (code == e.code) return std::string(e.name);
    if (low >= 32 && low < 127) return std::string(1, static_cast<char>(low));
    return "";
  }
  if (low != 0) return "";
  if (high >= 0x3B && high <= 0x44) return "F" + std::to_string(high - 0x3A);
  if (high >= 0x54 && high <= 0x5D) return "SHFTF" + std::to_string(high - 0x53);
  if (high >= 0x5E && high <= 0x67) return "CTRLF" + std::to_string(high - 0x5D);
  if (high >= 0x68 && high <= 0x71) return "ALTF" + std::to_string(high - 0x67);
  if (high >= 0x78 && high <= 0x80) return "ALT" + std::to_string(high - 0x77);
  for (const auto& [row, first] : kLetterRows)
    if (high >= first && high < first + static_cast<int>(row.size()))
      return std::string("ALT") + row[high - first];
  return "";
}

}  // namespace ov::console
