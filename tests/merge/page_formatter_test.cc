#include "merge/page_formatter.h"

#include <gtest/gtest.h>

#include "merge/merge_fixture.h"

namespace ov::merge {
namespace {

class PageFormatterTest : public MergeTest {
 protected:
  // The page's output lines, one a line, printer codes shown as <n>.
  std::string Format(const std::vector<std::string>& lines, int width = 20) {
    PageFormatter formatter(width);
    const FormattedPage page = formatter.Format(lines, *values_);
    if (page.error != 0) return "error " + std::to_string(page.error);
    std::string text;
    for (const OutputLine& line : page.lines) {
      std::size_t at = 0;
      for (const OutputLine::Marker& m : line.markers) {
        text += line.text.substr(at, m.at - at) + "<" + std::to_string(m.code) + ">";
        at = m.at;
      }
      text += line.text.substr(at) + (line.underline_at_start ? "|u\n" : "|\n");
    }
    return text;
  }
};

TEST_F(PageFormatterTest, LinesFlowBreakAndSpread) {
  Set(kFirst, "John");
  Set(kAddress2, "");
  const struct {
    std::vector<std::string> lines;
    const char* output;
  } cases[] = {
      // Justification off: each text line stays a line; long ones break at a blank.
      {{"Dear [31],", "", "one two three four five six"},
       "Dear John,|\n|\none two three four|\nfive six|\n"},
      // On: a paragraph flows and its lines but the last are spread to the width.
      {{"[JP ON]one two three", "four five six seven", "eight", "", "next"},
       "one  two  three four|\nfive six seven eight|\n|\nnext|\n"},
      // Lines of a paragraph that passed the width before a JP OFF are spread still.
      {{"[JP ON]one two three four five six seven[JP OFF]", "eight"},
       "one  two  three four|\nfive six seven|\neight|\n"},
      // A one-word line is not spread; a line starting with a blank starts a paragraph.
      {{"[JP]abcdefghijklmnopqrstuvwxyz", " indented"},
       "abcdefghijklmnopqrst|\nuvwxyz|\n indented|\n"},
      // An empty "?" field leaves out its line; END ends the page's text.
      {{"a", "[24?]line gone", "b [end] after", "never"}, "a|\nb|\n"},
      // Printer codes take no width; UL toggles, and the margin of a line printed while
      // underline is on is marked.
      {{"[FONT1]x[UL]y", "z[UL]w", "[UL OFF][BP ON][SP][WC4][BIN2]"},
       "<5>x<13>y|\nz<14>w|u\n<14><15><17><22><10>|\n"},
      // Keyword mistakes print nothing; placeholder mistakes stop the letter.
      {{"a[FONTX]b"}, "ab|\n"},
      {{"a [31"}, "error 175"},
      {{"a [3[1]]"}, "error 176"},
      // Blank lines at the page's end are not sent.
      {{"a", "", "", ""}, "a|\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.lines), c.output) << c.lines[0];
}

TEST(LetterGeometryTest, MarginsAndLinesAreBounded) {
  const struct {
    int left, right, lines;
    int bounded_left, bounded_right, bounded_lines;
  } cases[] = {
      {8, 73, 66, 8, 73, 66},     {0, 73, 66, 1, 73, 66},   {-5, -9, 0, 1, 1, 1},
      {40, 10, 500, 40, 40, 100}, {1, 400, 66, 1, 132, 66},
  };
  for (const auto& c : cases) {
    const LetterGeometry g = BoundedGeometry(c.left, c.right, c.lines);
    EXPECT_EQ(g.left, c.bounded_left);
    EXPECT_EQ(g.right, c.bounded_right);
    EXPECT_EQ(g.lines_per_page, c.bounded_lines);
    EXPECT_LE(g.width(), 132);
  }
}

}  // namespace
}  // namespace ov::merge
