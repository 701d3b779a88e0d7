#include "platform/console/key_names.h"

#include <gtest/gtest.h>

#include "platform/console/key_script.h"

namespace ov::console {
namespace {

TEST(KeyNames, LookUpTheMacroFileNames) {
  struct Case {
    const char* name;
    KeyCode code;
  };
  const Case cases[] = {
      {"a", 'a'},           {"<", '<'},           {"F1", 0x3B00},
      {"f10", 0x4400},      {"F11", 0x8500},      {"F12", 0x8600},
      {"SHFTF1", 0x5400},   {"shftf10", 0x5D00},  {"CTRLF1", 0x5E00},
      {"CTRLF10", 0x6700},  {"ALTF1", 0x6800},    {"ALTF10", 0x7100},
      {"SHFTF11", 0x8700},  {"CTRLF12", 0x8A00},  {"ALTF12", 0x8C00},
      {"ALTQ", 0x1000},     {"ALTP", 0x1900},     {"ALTA", 0x1E00},
      {"ALTL", 0x2600},     {"ALTZ", 0x2C00},     {"altm", 0x3200},
      {"ALTF", 0x2100},     {"ALT1", 0x7800},     {"ALT9", 0x8000},
      {"ALT0", 0x8100},     {"ALTMIN", 0x8200},   {"ALTEQUAL", 0x8300},
      {"CTRLA", 1},         {"CTRLZ", 26},        {"CTRLF", 6},
      {"ENTER", 13},        {"TAB", 9},           {"BKS", 8},
      {"ESC", 27},          {"HOME", 0x4700},     {"END", 0x4F00},
      {"PGUP", 0x4900},     {"PGDN", 0x5100},     {"UP", 0x4800},
      {"DN", 0x5000},       {"LFT", 0x4B00},      {"RGT", 0x4D00},
      {"INS", 0x5200},      {"DEL", 0x5300},      {"CTRLLFT", 0x7300},
      {"CTRLRGT", 0x7400},  {"CTRLEND", 0x7500},  {"CTRLHOME", 0x7700},
      {"CTRLPGUP", 0x8400}, {"CTRLPGDN", 0x7600}, {"CTRLPRT", 0x7200},
      {"SHFTTAB", 0x0F00},  {"DATE", 0xF9},       {"TIME", 0xF8},
      {"REP", 0xF7},        {"VFLD", 0xFD},       {"CHAR", 0xF5},
      {"BEGDEF", 0xFA},     {"ENDDEF", 0xFB},     {"TITLE", 0xFC},
      {"NOSUCHKEY", 0},     {"FOO", 0},           {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(LookupKeyName(c.name).code, c.code) << c.name;
}

TEST(KeyNames, WaitTakesItsSeconds) {
  EXPECT_EQ(LookupKeyName("WAIT 5").code, kKeyMacroWait);
  EXPECT_EQ(LookupKeyName("wait 12").wait_seconds, 12);
  EXPECT_EQ(LookupKeyName("WAIT x").wait_seconds, 0);
}

TEST(KeyNames, NamesRoundTrip) {
  for (const char* name : {"F1", "F10", "SHFTF3", "CTRLF10", "ALTF2", "F11", "ALTX", "ALT5", "ALT0",
                           "CTRLA", "ENTER", "ESC", "PGDN", "DEL", "SHFTTAB", "q"}) {
    EXPECT_EQ(KeyName(LookupKeyName(name).code), name);
  }
  EXPECT_EQ(KeyName(0x0100), "");
}

std::string Tokens(const std::string& text) {
  KeyScriptReader reader;
  std::string out;
  for (char c : text) {
    auto token = reader.Feed(c);
    if (!token) continue;
    switch (token->kind) {
      case KeyScriptReader::Token::Kind::kCharacter:
        out += "c:" + token->text + " ";
        break;
      case KeyScriptReader::Token::Kind::kName:
        out += "n:" + token->text + " ";
        break;
      case KeyScriptReader::Token::Kind::kOverflow:
        out += "o:" + token->text + " ";
        break;
    }
  }
  return out;
}

TEST(KeyScript, SplitsCharactersAndNames) {
  EXPECT_EQ(Tokens("ab<F1>\n<ENTER>"), "c:a c:b n:F1 n:ENTER ");
  EXPECT_EQ(Tokens("x>y"), "c:x c:> c:y ");
  EXPECT_EQ(Tokens("<ab<F2>"), "n:F2 ");
  // 21 characters: the first 20 are taken as keys, the 21st is lost, the rest are keys.
  EXPECT_EQ(Tokens("<ABCDEFGHIJKLMNOPQRSTUV>"), "o:ABCDEFGHIJKLMNOPQRST c:V c:> ");
}

}  // namespace
}  // namespace ov::console
