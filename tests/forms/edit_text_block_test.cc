#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_fixture.h"
#include "forms/editors.h"

namespace ov::forms {
namespace {

using namespace console;

constexpr int kRow = 10, kColumn = 5;

class EditTextBlockTest : public EditorTest {
 protected:
  // Edits a block of these lines (each padded to `length`); returns the key and leaves the
  // lines in *after.
  KeyCode Edit(const std::vector<std::string>& lines, int length, std::string_view typed,
               std::vector<std::string>* after) {
    std::string value;
    for (const std::string& line : lines) value += line + std::string(length - line.size(), ' ');
    Type(typed);
    const KeyCode key =
        EditTextBlock(Bytes(value), kRow, kColumn, static_cast<int>(lines.size()), length);
    after->clear();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string line = value.substr(i * length, length);
      EXPECT_EQ(Text(kRow + static_cast<int>(i), kColumn, kColumn + length - 1), line);
      line.erase(line.find_last_not_of(' ') + 1);
      after->push_back(line);
    }
    return key;
  }
  std::vector<std::string> after_;
};

using Lines = std::vector<std::string>;

TEST_F(EditTextBlockTest, TypingWrapsTheLastWordToABlankNextLine) {
  EXPECT_EQ(Edit({"", "", ""}, 10, "abc defghij" + kEsc, &after_), kKeyEsc);
  EXPECT_EQ(after_, (Lines{"abc", "defghij", ""}));
  // Not onto a line that holds text: the cursor just moves on.
  EXPECT_EQ(Edit({"", "xyz", ""}, 10, "abc defghij" + kEsc, &after_), kKeyEsc);
  EXPECT_EQ(after_, (Lines{"abc defghi", "jyz", ""}));
  // A blank typed in the last column never wraps.
  EXPECT_EQ(Edit({"", ""}, 5, "abcd e" + kEsc, &after_), kKeyEsc);
  EXPECT_EQ(after_, (Lines{"abcd", "e"}));
}

TEST_F(EditTextBlockTest, LeavingTheBlock) {
  struct Case {
    std::string typed;
    KeyCode key;
  } const cases[] = {
      {kUp, kKeyLeft},
      {kLft, kKeyLeft},
      {kBks, kKeyLeft},
      {kDn + kDn, kKeyEnter},
      {kEnter + kEnter, kKeyEnter},
      {kDn + "abcdefghij", kKeyEnter},  // typing past the end of the last line
      {kF10, kKeyF10},
      {kEsc, kKeyEsc},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Edit({"hello", "world"}, 5, c.typed, &after_), c.key);
  }
}

TEST_F(EditTextBlockTest, EditingKeys) {
  struct Case {
    Lines before;
    std::string typed;
    Lines after;
  } const cases[] = {
      {{"hello", "world"}, kRgt + kRgt + kDel, {"helo", "world"}},
      {{"hello", "world"}, kRgt + kIns + "X", {"hXello", "world"}},
      // Backspace blanks the character before the cursor; nothing else moves.
      {{"hello", "world"}, std::string(5, '\x02') + kBks, {"hell", "world"}},
      // ... wrapping back to the end of the line above.
      {{"hello", "world"}, kDn + kRgt + kBks + kBks + "!", {"hello      !", " orld"}},
      // TAB goes to the next screen column that is a multiple of 5 (the block starts at 5).
      {{"", ""}, "a" + kTab + "b", {"a    b", ""}},
      {{"", ""}, kDn + kShiftTab + "c", {"          c", ""}},
      // Alt+S splits at the cursor; the text after it keeps its columns.
      {{"hello world", "next", ""},
       std::string(6, '\x02') + kAltS,
       {"hello", "      world", "next"}},
      // ... only when the last line is blank.
      {{"hello world", "next"}, std::string(6, '\x02') + kAltS, {"hello world", "next"}},
  };
  for (const Case& c : cases) {
    Edit(c.before, 12, c.typed + kEsc, &after_);
    EXPECT_EQ(after_, c.after) << c.typed;
  }
}

TEST_F(EditTextBlockTest, AltJRefillsTheParagraph) {
  struct Case {
    Lines before;
    int length;
    std::string typed;
    Lines after;
  } const cases[] = {
      // Two blanks after "." before a capital, one between other words.
      {{"the quick", "brown", "fox. The end", "", "other", ""},
       25,
       kAltJ,
       {"the quick brown fox.  The", "end", "", "other", "", ""}},
      {{"Stop! go", "on? yes. no", "", ""}, 30, kAltJ, {"Stop!  go on?  yes. no", "", "", ""}},
      // The paragraph is the one around the cursor.
      {{"one", "", "two", "three"}, 20, kDn + kDn + kAltJ, {"one", "", "two three", ""}},
      // A paragraph that needs more lines takes blank lines from the end of the block ...
      {{"abc. Defg", "", ""}, 9, kAltJ, {"abc.", "Defg", ""}},
      // ... and without them it stays as it was.
      {{"abc. Defg"}, 9, kAltJ, {"abc. Defg"}},
  };
  for (const Case& c : cases) {
    Edit(c.before, c.length, c.typed + kEsc, &after_);
    EXPECT_EQ(after_, c.after) << c.before[0];
  }
}

}  // namespace
}  // namespace ov::forms
