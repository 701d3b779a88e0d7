// The page text of the page editor: line capacity, typing at the end of a line, centring and
// paragraph reformatting, on short pages of 132-character lines.

#include "letters/page_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ov::letters {
namespace {

forms::TextLines Page(const std::vector<std::string>& texts, int count = 5) {
  forms::TextLines lines;
  for (int i = 0; i < count; ++i) {
    std::string text = i < static_cast<int>(texts.size()) ? texts[i] : "";
    text.resize(132, ' ');
    lines.push_back(text);
  }
  return lines;
}

// The lines joined with "|", trailing blanks removed.
std::string Show(const forms::TextLines& lines) {
  std::string shown;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t end = lines[i].find_last_not_of(' ');
    shown += (i == 0 ? "" : "|") + lines[i].substr(0, end == std::string::npos ? 0 : end + 1);
  }
  return shown;
}

TEST(PageTextTest, PlaceholdersDoNotCountTowardsTheWidth) {
  EXPECT_EQ(LineCapacity("plain text", 20), 20);
  EXPECT_EQ(LineCapacity("Dear [21] [22],", 20), 28);
  EXPECT_EQ(LineCapacity("[1 U]", 10), 15);
  EXPECT_EQ(LineCapacity("an [unclosed", 20), 132);
  EXPECT_EQ(LineCapacity("[1][2][3][4][5][6][7][8][9][10][11][12][13][14][15]", 100), 132);
}

TEST(PageTextTest, TypingAtTheEndOfTheCapacity) {
  struct Case {
    const char* name;
    std::vector<std::string> before;
    TextCursor at;
    char typed;
    const char* after;
    TextCursor cursor;
  };
  // Width 10: column 9 is the last of a plain line.
  for (const Case& c : std::vector<Case>{
           {"inside the line", {"abc"}, {0, 3}, 'd', "abcd||||", {0, 4}},
           {"the word moves to a blank next line",
            {"one twothr"},
            {0, 9},
            'X',
            "one|twothX|||",
            {1, 6}},
           {"a placeholder widens the line",
            {"[21] abcdefg"},
            {0, 12},
            'h',
            "[21] abcdefgh||||",
            {0, 13}},
           {"a blank never wraps", {"one two"}, {0, 9}, ' ', "one two||||", {1, 0}},
           {"the next line has text",
            {"one twothr", "next"},
            {0, 9},
            'X',
            "one twothX|next|||",
            {1, 0}},
           {"no blank to break at", {"abcdefghi"}, {0, 9}, 'j', "abcdefghij||||", {1, 0}},
           {"the last line", {"", "", "", "", "one twothr"}, {4, 9}, 'X', "||||one twothX", {4, 9}},
       }) {
    forms::TextLines lines = Page(c.before);
    const TextCursor cursor = TypeCharacter(lines, c.at, c.typed, 10);
    EXPECT_EQ(Show(lines), c.after) << c.name;
    EXPECT_EQ(cursor.line, c.cursor.line) << c.name;
    EXPECT_EQ(cursor.column, c.cursor.column) << c.name;
  }
}

TEST(PageTextTest, CentreAndReformat) {
  std::string line = "   Title   ";
  line.resize(132, ' ');
  CentreLine(line, 21);
  EXPECT_EQ(line.find("Title"), 8u);

  struct Case {
    const char* name;
    std::vector<std::string> before;
    int line;
    const char* after;
  };
  // Width 20.
  for (const Case& c : std::vector<Case>{
           {"joins short lines, keeps the indentation",
            {"", "  one two", "three four five six", "seven", ""},
            2,
            "|  one two three four|five six seven||"},
           {"two blanks after ! ? and . before a capital",
            {"Stop! Go? Yes. no.", "Next"},
            0,
            "Stop!  Go?  Yes. no.|Next|||"},
           {"a placeholder is one word and takes no width",
            {"Dear [21 U] [22],", "welcome aboard."},
            0,
            "Dear [21 U] [22], welcome|aboard.|||"},
           {"lines no longer needed go", {"a", "b", "c", "", "after"}, 1, "a b c||after||"},
           {"more lines come from the blank end of the page",
            {"aaaa bbbb cccc dddd eeee ffff", "", "after"},
            0,
            "aaaa bbbb cccc dddd|eeee ffff||after|"},
           {"no room: nothing changes",
            {"aaaa bbbb cccc dddd eeee ffff", "", "x", "y", "z"},
            0,
            "aaaa bbbb cccc dddd eeee ffff||x|y|z"},
           {"a blank line", {"", "text"}, 0, "|text|||"},
       }) {
    forms::TextLines lines = Page(c.before);
    ReformatParagraph(lines, c.line, 20);
    EXPECT_EQ(Show(lines), c.after) << c.name;
  }
}

}  // namespace
}  // namespace ov::letters
