#include <gtest/gtest.h>

#include <string>

#include "editor_fixture.h"
#include "forms/editors.h"

namespace ov::forms {
namespace {

using namespace console;

constexpr int kRow = 5, kColumn = 10;

class EditTextTest : public EditorTest {
 protected:
  // Edits `value` as a fixed field of its own width at (kRow, kColumn).
  KeyCode Fixed(std::string& value, char kind, std::string_view typed, std::string_view set = "",
                bool echo = true) {
    Type(typed);
    return EditFixedText(Bytes(value), kRow, kColumn, kind, set, echo);
  }
};

TEST_F(EditTextTest, ZonedValuesAreRightAligned) {
  std::string value = "     ";
  EXPECT_EQ(Fixed(value, 'Z', "42" + kEnter), kKeyEnter);
  EXPECT_EQ(value, "   42");
  EXPECT_EQ(Text(kRow, kColumn, kColumn + 4), "   42");
  EXPECT_EQ(Attributes(kRow, kColumn, kColumn + 4), "HHHHH");
  // Letters are refused.
  value = "     ";
  EXPECT_EQ(Fixed(value, 'Z', "4x2" + kEnter), kKeyEnter);
  EXPECT_EQ(value, "   42");
}

TEST_F(EditTextTest, TypingPastTheEndMovesOnWithEnter) {
  std::string value = "     ";
  EXPECT_EQ(Fixed(value, 'a', "abcdef"), kKeyEnter);
  EXPECT_EQ(value, "abcde");
  EXPECT_EQ(keys_->moments().size(), 5u);  // the sixth key is left for the next field
  // RGT past the end moves on too, and keeps the value.
  EXPECT_EQ(Fixed(value, 'a', kRgt + kRgt + kRgt + kRgt + kRgt), kKeyEnter);
  EXPECT_EQ(value, "abcde");
}

TEST_F(EditTextTest, BackspaceOrLeftAtTheFirstCharacterReturnsLeft) {
  std::string value = "hello";
  EXPECT_EQ(Fixed(value, 'a', kBks), kKeyLeft);
  EXPECT_EQ(value, "hello");
  EXPECT_EQ(Fixed(value, 'a', kLft), kKeyLeft);
  EXPECT_EQ(value, "hello");
  // Elsewhere Backspace deletes the character before the cursor.
  EXPECT_EQ(Fixed(value, 'a', kRgt + kRgt + kBks + kEsc), kKeyEsc);
  EXPECT_EQ(value, "hllo ");
}

TEST_F(EditTextTest, EditingKeys) {
  struct Case {
    const char* before;
    std::string typed;
    const char* after;
    KeyCode key;
  } const cases[] = {
      {"hello", kRgt + kRgt + kEnter, "he   ", kKeyEnter},  // ENTER blanks from the cursor
      {"hello", kEnter, "hello", kKeyEnter},                // ... but not on the first cell
      {"hello", kDel + kEsc, "ello ", kKeyEsc},
      {"hello", kRgt + kIns + "X" + kEsc, "hXell", kKeyEsc},
      {"hello", kTab, "hello", kKeyTab},  // TAB and SHFTTAB on the first cell leave
      {"hello", kShiftTab, "hello", kKeyShiftTab},
      {"hello   ab", kRgt + kTab + "Z" + kEsc, "hello Z ab", kKeyEsc},  // TAB moves 5 on
      {"hello", kF10, "hello", kKeyF10},  // keys above 127 end the edit
      {"hello", "\x7f" + kEsc, "hello", kKeyEsc},
  };
  for (const Case& c : cases) {
    std::string value = c.before;
    EXPECT_EQ(Fixed(value, 'a', c.typed), c.key) << c.before;
    EXPECT_EQ(value,
              std::string(c.after) + std::string(value.size() - std::string(c.after).size(), ' '))
        << c.before;
  }
}

TEST_F(EditTextTest, KindsAcceptTheirCharacters) {
  struct Case {
    char kind;
    const char* set;
    const char* typed;
    const char* after;
  } const cases[] = {
      {'a', "", "aB1-", "aB1- "},   {'A', "", "ab1!", "AB1! "},
      {'c', "xy", "xyXz", "xy   "}, {'C', " YN", "ynq", "YN   "},
      {'z', "", "1 2a", "  1 2"},   {'c', "", "abc", "     "},  // a coded field takes nothing typed
  };
  for (const Case& c : cases) {
    std::string value = "     ";
    Fixed(value, c.kind, std::string(c.typed) + kEsc, c.set);
    EXPECT_EQ(value, c.after) << c.kind << " " << c.typed;
  }
}

TEST_F(EditTextTest, ABlankValueShowsUnderscoresAndIsShownPlainAfter) {
  std::string value = "    ";
  TypedKeys& keys = Type("ab" + kEnter);
  EditFixedText(Bytes(value), kRow, kColumn, 'a', "", true);
  EXPECT_EQ(keys.Row(0, kRow, kColumn, kColumn + 3), "____");
  EXPECT_EQ(keys.Row(2, kRow, kColumn, kColumn + 3), "ab__");
  EXPECT_EQ(Text(kRow, kColumn, kColumn + 3), "ab  ");
  // The clock is drawn as the editing starts.
  EXPECT_EQ(keys.Row(0, 2, 68, 77), "10:00:00am");
}

TEST_F(EditTextTest, AWideValueScrollsInItsWindow) {
  std::string value(10, ' ');
  TypedKeys& keys = Type("abcdefg" + kEnter);
  EXPECT_EQ(EditText(Bytes(value), kRow, kColumn, 4, 'a', "", true), kKeyEnter);
  EXPECT_EQ(value, "abcdefg   ");
  // While editing, the window follows the cursor and a triangle marks that it scrolls.
  EXPECT_EQ(keys.Row(0, kRow, kColumn, kColumn + 4), "____\x10");
  EXPECT_EQ(keys.Row(7, kRow, kColumn, kColumn + 3), "efg_");
  EXPECT_EQ(keys.moments()[7].screen.Get(kRow, kColumn + 4).attribute, ui::CellAttribute(kLabel));
  // After, the window shows the start again and the cell after it is put back.
  EXPECT_EQ(Text(kRow, kColumn, kColumn + 4), "abcd ");
  EXPECT_EQ(Attributes(kRow, kColumn + 4, kColumn + 4), ".");
}

TEST_F(EditTextTest, EchoOffShowsStars) {
  std::string value = "     ";
  TypedKeys& keys = Type("pw" + kEnter);
  EditFixedText(Bytes(value), kRow, kColumn, 'a', "", false);
  EXPECT_EQ(value, "pw   ");
  EXPECT_EQ(keys.Row(2, kRow, kColumn, kColumn + 4), "**___");
  EXPECT_EQ(Text(kRow, kColumn, kColumn + 4), "**___");
}

TEST_F(EditTextTest, EurocharLetsCodePage437LettersBeTyped) {
  std::string value = "   ";
  EXPECT_EQ(Fixed(value, 'a', "\x82"), 0x82);  // without it the key ends the edit
  EXPECT_EQ(value, "   ");
  setenv("EUROCHAR", "1", 1);
  EXPECT_EQ(Fixed(value, 'a', "\x82" + kEnter), kKeyEnter);
  EXPECT_EQ(value, "\x82  ");
  EXPECT_EQ(Fixed(value, 'a', "\xc0"), 0xC0);  // above 191 still ends it
}

}  // namespace
}  // namespace ov::forms
