#include "tools/ov/pending_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ov::launcher {
namespace {

using console::KeyCode;

TEST(PendingKeysTest, CharactersNamesAndPseudoKeys) {
  struct Case {
    const char* text;
    std::vector<KeyCode> keys;
  };
  const Case cases[] = {
      {"ab", {'a', 'b'}},
      {"x<ENTER><F10>", {'x', console::kKeyEnter, console::kKeyF10}},
      {"<shftf1><CTRLEND>", {console::kKeyShiftF1, console::kKeyCtrlEnd}},
      {"<WAIT 2>x", {console::kKeyMacroWait, 256 + 2, 'x'}},
      {"<VFLD>ab<VFLD>", {console::kKeyMacroVfld, 'a', 'b', console::kKeyMacroVfldEnd}},
      {"<a> >", {'a', ' ', '>'}},  // a one-character name; ">" outside a name
      {"", {}},
  };
  for (const Case& c : cases) {
    std::vector<KeyCode> keys;
    EXPECT_EQ(ParsePendingKeys(c.text, &keys), "") << c.text;
    EXPECT_EQ(keys, c.keys) << c.text;
  }
}

TEST(PendingKeysTest, Mistakes) {
  struct Case {
    std::string text;
    const char* problem;
  };
  const Case cases[] = {
      {"<NOSUCHKEY>", "<NOSUCHKEY> is not a key name"},
      {"<BEGDEF>", "<BEGDEF> belongs in a macro file, not among pending keys"},
      {"ab<ENT", "a key name has no closing >"},
      {"<" + std::string(21, 'A') + ">",
       "the key name <AAAAAAAAAAAAAAAAAAAA... is longer than 20 "
       "characters"},
      {std::string(512, 'k'), "more than 511 pending keys"},
  };
  for (const Case& c : cases) {
    std::vector<KeyCode> keys;
    EXPECT_EQ(ParsePendingKeys(c.text, &keys), c.problem) << c.text.substr(0, 30);
  }
  std::vector<KeyCode> keys;
  EXPECT_EQ(ParsePendingKeys(std::string(511, 'k'), &keys), "");
}

}  // namespace
}  // namespace ov::launcher
