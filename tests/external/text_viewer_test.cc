// The document viewer over the demo installation (its messages, PRINTR screen and PARM.SYS):
// keys typed from scripts, the screen read back at the last key, "print this" read back from
// the file it wrote.

#include "external/text_viewer.h"

#include <sstream>
#include <string>
#include <vector>

#include "external/output_fixture.h"
#include "ui/attributes.h"

namespace ov::external {
namespace {

using ov::testing::ReadFile;

// View runs the viewer until it returns, so a test cannot look at the screen in between. Shown and
// Marked read the screen kept when the last key was taken, which is the state all earlier keys led
// to.
class TextViewerTest : public OutputTest {
 protected:
  // Runs the viewer on `lines` with the keys of `script` (Esc after them).
  void View(const std::vector<std::string>& lines, std::string_view script) {
    Type(script);
    ViewText(lines, "TITLE", kCallerReports);
  }
  // A row of the screen as it was when the viewer took its last key.
  std::string Shown(int row) const { return keys_->Row(keys_->moments().size() - 1, row); }
  // True when that cell was marked as part of a match then.
  bool Marked(int row, int column) const {
    const std::uint8_t a = keys_->moments().back().screen.Get(row, column).attribute;
    // A match differs from other text only by its colour, the session's message colour.
    return a == ui::TextAttribute(TheSession().colours.message);
  }

  // "line 1" ... "line n".
  static std::vector<std::string> Numbered(int n) {
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) lines.push_back("line " + std::to_string(i));
    return lines;
  }
};

// Seventeen rows show 40 lines, so the last possible top line is 24 (24 + 16 = 40). Three PgDn go
// 1, 18, 24 instead of on to 35, and PgUp from the end gives 24 - 17 = 7.
TEST_F(TextViewerTest, PagingStopsAtBothEnds) {
  struct Case {
    const char* keys;
    int top;  // the line shown first
  } cases[] = {
      {"", 1},
      {"<PGUP><UP><HOME>", 1},
      {"<DN><ENTER><UP>", 2},
      {"<PGDN>", 18},
      {"<PGDN><PGDN><PGDN>", 24},
      {"<END><DN><ENTER><PGDN>", 24},
      {"<END><PGUP>", 7},
      {"<END><HOME>", 1},
  };
  const std::vector<std::string> lines = Numbered(40);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    View(lines, c.keys);
    const std::string top = "line " + std::to_string(c.top);
    EXPECT_EQ(Shown(4).substr(0, 12), " " + top + std::string(11 - top.size(), ' '));
    const std::string bottom = "line " + std::to_string(c.top + 16);
    EXPECT_EQ(Shown(20).substr(1, bottom.size() + 1), bottom + " ");
    EXPECT_NE(Shown(21).find("Lines " + std::to_string(c.top) + "-" + std::to_string(c.top + 16) +
                             " of 40"),
              std::string::npos)
        << Shown(21);
  }
}

TEST_F(TextViewerTest, PageEndsShowAsRulesNamingThePage) {
  View({"one", kPageEndLine, "two", kPageEndLine}, "");
  EXPECT_EQ(Shown(4).substr(1, 3), "one");
  EXPECT_NE(Shown(5).find("\xC4 End of Page 1 \xC4"), std::string::npos) << Shown(5);
  EXPECT_NE(Shown(7).find(" End of Page 2 "), std::string::npos);
  // The last page end is the last row drawn, and nothing follows its rule.
  EXPECT_EQ(Shown(8), std::string(80, ' '));
}

TEST_F(TextViewerTest, SearchGoesAcrossPagesWrapsAndSaysWhenNothingMatches) {
  std::vector<std::string> lines = Numbered(60);
  lines[4] = "     a needle here";
  lines[29] = "NEEDLE";
  lines[49] = "two: needle and needle";
  struct Case {
    const char* keys;
    int top;                  // the line shown first
    int row, column;          // the match marked there; row 0 when none
    bool wrapped, not_found;  // messages 851 and 850
  } cases[] = {
      {"<F7>needle<ENTER>", 1, 8, 8, false, false},
      {"<F7>needle<ENTER><F8>", 30, 4, 1, false, false},
      {"<F7>needle<ENTER><F8><F8>", 44, 10, 6, false, false},
      {"<F7>needle<ENTER><F8><F8><F8>", 44, 10, 17, false, false},
      {"<F7>needle<ENTER><F8><F8><F8><F8>", 5, 4, 8, true, false},
      {"<PGDN><PGDN><F8>needle<ENTER>", 35, 19, 6, false, false},
      {"<F7>haystack<ENTER>", 1, 0, 0, false, true},
      {"<F7><ESC>", 1, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    View(lines, c.keys);
    const std::string& top = lines[c.top - 1];
    EXPECT_EQ(Shown(4).substr(1, top.size()), top);
    if (c.row != 0) {
      EXPECT_TRUE(Marked(c.row, c.column));
      // "needle" has six letters: the first and last are marked, the cells on either side are not.
      EXPECT_TRUE(Marked(c.row, c.column + 5));
      EXPECT_FALSE(Marked(c.row, c.column + 6));
      EXPECT_FALSE(Marked(c.row, c.column - 1));
    }
    EXPECT_EQ(Shown(21).find(messages::FormatMessage(kMessageSearchWrapped)) != std::string::npos,
              c.wrapped);
    EXPECT_EQ(Asked(kMessageTextNotFound, {"haystack"}), c.not_found ? 1 : 0);
  }
}

TEST_F(TextViewerTest, NoLinesOrOneVeryLongLine) {
  // With no earlier search, F7 asks for the text and F8 repeats it; the blank after each answers
  // the message that nothing was found.
  View({}, "<PGDN><END><DN><RGT><F7>x<ENTER> <F8> ");
  EXPECT_EQ(Shown(4), std::string(80, ' '));
  EXPECT_NE(Shown(21).find("Lines 0-0 of 0"), std::string::npos) << Shown(21);
  EXPECT_EQ(Asked(kMessageTextNotFound, {"x"}), 2);

  std::string long_line;
  for (int i = 0; long_line.size() < 5000; ++i) long_line += std::to_string(i % 10);
  long_line.replace(4000, 6, "target");
  std::string to_the_end = "<F7>target<ENTER>";
  // Each step moves 20 columns, and 60 of them would go far past the end. The view stops at 4940,
  // since from 4920 the 78 columns would reach only to 4998 of 5000.
  for (int i = 0; i < 60; ++i) to_the_end += "<RGT>";
  struct Case {
    std::string keys;
    std::size_t left;  // the first column in view, counted from 0
  } cases[] = {
      {"<RGT>", 20},
      {"<RGT><RGT><LFT>", 20},
      {"<LFT>", 0},
      {"<F7>target<ENTER>", 4000},
      {to_the_end, 4940},
      {"<F7>target<ENTER><LFT>", 3980},
      {"<F7>target<ENTER><HOME>", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    View({long_line}, c.keys);
    // Near the end fewer than 78 characters are left, 60 of them at 4940, so the expected text is
    // filled up with blanks.
    EXPECT_EQ(Shown(4).substr(1, 78), long_line.substr(c.left, 78).append(78, ' ').substr(0, 78));
    EXPECT_EQ(Shown(5), std::string(80, ' '));
  }
}

// The start position itself counts, and the part of its line before it is searched last: from {2,
// 1} "xx" is found at {2, 0} after wrapping. A start beyond the last line searches from the top
// and does not count as wrapped.
TEST_F(TextViewerTest, FindTextComesRoundToTheLineItStartedOn) {
  const std::vector<std::string> lines = {"ab ab", kPageEndLine, "xx"};
  struct Case {
    std::string text;
    TextPosition from;
    bool found, wrapped;
    TextPosition at;
  } cases[] = {
      {"ab", {0, 0}, true, false, {0, 0}}, {"AB", {0, 1}, true, false, {0, 3}},
      {"ab", {0, 4}, true, true, {0, 0}},  {"ab", {2, 0}, true, true, {0, 0}},
      {"xx", {2, 1}, true, true, {2, 0}},  {"\f", {0, 0}, false, false, {}},
      {"", {0, 0}, false, false, {}},      {"ab", {9, 9}, true, false, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " from " + std::to_string(c.from.line) + "," +
                 std::to_string(c.from.column));
    // Starts as true, so the cases that expect false prove that FindText sets it, even when
    // nothing is found.
    bool wrapped = true;
    const std::optional<TextPosition> at = FindText(lines, c.text, c.from, &wrapped);
    ASSERT_EQ(at.has_value(), c.found);
    EXPECT_EQ(wrapped, c.wrapped);
    if (at) {
      EXPECT_EQ(at->line, c.at.line);
      EXPECT_EQ(at->column, c.at.column);
    }
  }
}

TEST_F(TextViewerTest, PrintThisSendsTheSameLinesToTheChosenFile) {
  Choose(' ');
  // Stands for a report run that was aborted; printing the copy must leave this value alone.
  TheSession().abort_flag = 1;
  View({"first", kPageEndLine, "second"}, "<F9>FPLAIN<ENTER>COPY.TXT<F9><ESC>");
  // A page end is sent as a bare form feed without a line end, and the form feed after "second"
  // comes at the end of the output.
  EXPECT_EQ(ReadFile("COPY.TXT"), "first\r\n\fsecond\r\n\f");
  EXPECT_EQ(TheSession().abort_flag, 1) << "the run shown keeps its own result";
  EXPECT_EQ(Shown(4).substr(1, 5), "first") << "the viewer is back";

  View({"first"}, "<F9>S<F9>");
  EXPECT_EQ(TheSession().printer_definition[0], kToScreen);
  EXPECT_EQ(Shown(4).substr(1, 5), "first");
}

// Runs the viewer in a child process under ov, where borders and rules surround the text, and
// checks them before and after a page down.
TEST_F(TextViewerTest, InTheProgramsFrameTheRulesAndBordersStay) {
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "line " + std::to_string(i) + "\n";
  ov::testing::WriteFile(dir_ / "doc.txt", text);
  std::vector<std::string> argv = {ov::testing::OvPath(), "--system", system_, "--user", "NNN"};
  for (const std::string& arg : ov::testing::ScreenChildUnderOv("viewer")) argv.push_back(arg);
  argv.push_back(dir_ / "doc.txt");
  const std::string out = dir_ / "out";
  ASSERT_EQ(ov::testing::RunProgram(
                argv, {dir_.path().string(), {"OV_CONSOLE=headless", "OV_SCREEN_DUMP="}, out},
                "<SNAP><PGDN><SNAP><ESC>"),
            0)
      << ReadFile(out + ".err");
  // Two screens of 25 rows, each row ended by a line end.
  std::vector<std::string> rows;
  std::istringstream screens(ReadFile(out));
  for (std::string row; std::getline(screens, row);) {
    // Empty lines are dropped so that the rows count through: row r of the second screen is
    // rows[25 + r].
    if (!row.empty()) rows.push_back(row);
  }
  ASSERT_GE(rows.size(), 50u);
  // The border takes the first and last column: 1 + 6 + 72 + 1 = 80. Rows are UTF-8 with three
  // bytes to a box character, so byte positions in them are not columns.
  EXPECT_EQ(rows[4], "\u2502line 1" + std::string(72, ' ') + "\u2502");
  EXPECT_TRUE(rows[21].starts_with("\u251C\u2500 REPORT A report \u2500")) << rows[21];
  EXPECT_TRUE(rows[21].ends_with(" Lines 1-17 of 30, column 1 \u2500\u2524")) << rows[21];
  EXPECT_TRUE(rows[22].starts_with("\u2502 <PgUp>")) << rows[22];
  EXPECT_TRUE(rows[25 + 4].starts_with("\u2502line 14 ")) << rows[25 + 4];
  EXPECT_TRUE(rows[25 + 21].ends_with(" Lines 14-30 of 30, column 1 \u2500\u2524"));
}

}  // namespace
}  // namespace ov::external
