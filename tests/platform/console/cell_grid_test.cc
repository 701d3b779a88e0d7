#include "platform/console/cell_grid.h"

#include <gtest/gtest.h>

#include "platform/console/cp437.h"

namespace ov::console {
namespace {

TEST(CellGrid, TextShowsCodePage437AsUnicode) {
  struct Case {
    std::uint8_t byte;
    const char* text;
  };
  const Case cases[] = {
      {0, " "},   {1, "☺"},   {16, "►"},  {30, "▲"},  {'A', "A"},      {127, "⌂"},
      {130, "é"}, {132, "ä"}, {142, "Ä"}, {154, "Ü"}, {164, "ñ"},      {179, "│"},
      {191, "┐"}, {192, "└"}, {196, "─"}, {201, "╔"}, {205, "═"},      {217, "┘"},
      {218, "┌"}, {219, "█"}, {220, "▄"}, {221, "▌"}, {222, "▐"},      {223, "▀"},
      {225, "ß"}, {227, "π"}, {248, "°"}, {254, "■"}, {255, "\u00A0"},
  };
  for (const Case& c : cases) {
    CellGrid grid;
    grid.Set(4, 0, {c.byte, 7});
    EXPECT_EQ(grid.RowText(4), c.text + std::string(79, ' ')) << int(c.byte);
  }
}

TEST(CellGrid, TextIsTwentyFiveLinesOfEightyCharacters) {
  CellGrid grid;
  for (int column = 0; column < kColumns; ++column) grid.Set(24, column, {196, 7});
  std::string expected;
  for (int row = 0; row < 24; ++row) expected += std::string(kColumns, ' ') + "\n";
  for (int column = 0; column < kColumns; ++column) expected += "─";
  EXPECT_EQ(grid.Text(), expected + "\n");
}

TEST(CellGrid, OutsideReadsGiveTheBlankCellAndWritesAreIgnored) {
  CellGrid grid;
  for (auto [row, column] : {std::pair{-1, 0}, {25, 0}, {0, -1}, {0, 80}, {100, 100}}) {
    grid.Set(row, column, {'X', 0x4F});
    EXPECT_EQ(grid.Get(row, column), kBlankCell) << row << "," << column;
  }
  EXPECT_EQ(grid, CellGrid());
  grid.Set(24, 79, {'X', 0x4F});
  EXPECT_EQ(grid.Get(24, 79), (Cell{'X', 0x4F}));
}

TEST(Cp437, UpperHalfMapsBackAndControlGlyphsDoNot) {
  for (int byte = 0; byte < 256; ++byte) {
    std::optional<std::uint8_t> back = UnicodeToCp437(Cp437ToUnicode(byte));
    if (byte < 128) {
      EXPECT_FALSE(back) << byte;
    } else {
      EXPECT_EQ(back, byte);
    }
  }
}

TEST(Cp437, EveryGlyphHasAPrintableAsciiStandIn) {
  for (int byte = 0; byte < 256; ++byte) {
    const char c = AsciiStandIn(static_cast<std::uint8_t>(byte));
    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << byte;
    if (byte >= 0x20 && byte < 0x7F) {
      EXPECT_EQ(c, byte);
    }
  }
  // The single and double frames, the label box's half blocks, accents.
  const std::pair<std::string, std::string> cases[] = {
      {"\xDA\xC4\xBF\xB3\xC0\xD9\xC3\xB4\xC5", "+-+|+++++"},
      {"\xC9\xCD\xBB\xBA\xC8\xBC\xCC\xB9\xCE", "+-+|+++++"},
      {"\xDC\xDF\xDD\xDE\xDB\xB1", "--||##"},
      {"\x82\x87\xA4\x9A", "ecnU"}};
  for (const auto& [glyphs, ascii] : cases) {
    std::string shown;
    for (char g : glyphs) shown += AsciiStandIn(static_cast<std::uint8_t>(g));
    EXPECT_EQ(shown, ascii);
  }
}

}  // namespace
}  // namespace ov::console
