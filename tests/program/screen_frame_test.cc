#include "program/screen_frame.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/console/console.h"
#include "session/session.h"
#include "testing/temp_dir.h"
#include "tools/ovsetup/installation.h"
#include "tools/ovsetup/message_catalogue.h"

namespace ov::program {
namespace {

// Monday, 15 January 2024, 09:30 local time.
constexpr double kMonday = 1705311000;

std::string Row(int row) { return console::Video().RowText(row); }

std::string Pad(std::string text) {
  text.resize(78, ' ');
  return text;
}

// Columns 1-78 of a row holding the texts at their columns.
std::string Inside(std::initializer_list<std::pair<int, std::string>> texts) {
  std::string line(80, ' ');
  for (const auto& [column, text] : texts) line.replace(column, text.size(), text);
  return line.substr(1, 78);
}

class ScreenFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    const auto table = setup::UpperCollatingTable();
    std::ofstream(dir_ / "UPPER.ALT", std::ios::binary)
        .write(reinterpret_cast<const char*>(table.data()), table.size());
    ASSERT_EQ(setup::WriteMessageFile(".", {{3, "Database:"}}), "");
    console::TEST_SetClock([] { return kMonday; });
    console::Video() = console::CellGrid();
    Session& s = TheSession();
    s.colours = {2, 3, 14, 15, 1, 0x10};
    s.organisation_name = "Demo Sales Company";
    s.database_name = "SALES     ";
  }
  void TearDown() override {
    console::TEST_SetClock(nullptr);
    unsetenv("EURODATE");
  }

  ov::testing::TempDir dir_;
};

TEST_F(ScreenFrameTest, EmptyTitleDrawsTheFrameWeekdayAndDate) {
  StandardScreenFrame("");
  std::string rule;
  for (int i = 0; i < 78; ++i) rule += "─";
  EXPECT_EQ(Row(0), "┌" + rule + "┐");
  EXPECT_EQ(Row(3), "├" + rule + "┤");
  EXPECT_EQ(Row(21), "├" + rule + "┤");
  EXPECT_EQ(Row(24), "└" + rule + "┘");
  EXPECT_EQ(Row(1), "│" + Inside({{64, "Mon 01/15/2024"}}) + "│");
  EXPECT_EQ(Row(2), "│" + Pad("") + "│");
  for (int row : {4, 20, 22, 23}) EXPECT_EQ(Row(row), "│" + Pad("") + "│") << row;

  // Lines in the normal colour, the date in the highlight colour, on the blue background;
  // the rest is cleared with the window attribute.
  EXPECT_EQ(console::Video().Get(0, 0).attribute, 0x12);
  EXPECT_EQ(console::Video().Get(1, 64).attribute, 0x1E);
  EXPECT_EQ(console::Video().Get(10, 40).attribute, 0x10);
  EXPECT_EQ(console::Video().Get(23, 40).attribute, 0x10);  // scrolled in
}

TEST_F(ScreenFrameTest, TitleOrganisationAndDatabase) {
  StandardScreenFrame("Contacts");
  EXPECT_EQ(Row(1), "│" + Inside({{36, "Contacts"}, {64, "Mon 01/15/2024"}}) + "│");
  EXPECT_EQ(Row(2),
            "│" + Inside({{2, "Database:"}, {11, " SALES"}, {31, "Demo Sales Company"}}) + "│");
  EXPECT_EQ(console::Video().Get(2, 12).attribute, 0x1E);  // the name in the highlight colour
}

TEST_F(ScreenFrameTest, EurodatePutsTheDayFirst) {
  setenv("EURODATE", "1", 1);
  console::DateTime today = console::Now();
  EXPECT_EQ(DayAndDate(today), "Mon 15/01/2024");
}

}  // namespace
}  // namespace ov::program
