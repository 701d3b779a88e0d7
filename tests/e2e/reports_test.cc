// The reports screen end to end: ov headless on a demo installation, the screen reached from
// the contact screen's more keys (F9, F6), and the report definitions left in P5.DAT and
// P6.DAT read back through the engine.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/demo_records.h"
#include "testing/programs.h"
#include "testing/temp_dir.h"

namespace ov::testing {
namespace {

class ReportsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(MakeDemo(Sys()), 0); }

  std::string Sys() const { return dir_ / "demo"; }
  std::string Data(const std::string& file) const { return Sys() + "/SALES/" + file; }

  // Opens the reports screen from contact 41, types `keys` there and leaves the program.
  int Reports(const std::string& keys) {
    const std::vector<std::string> argv = {OvPath(), "--system", Sys(), "--task",
                                           "DAILY",  "--user",   "NNN"};
    return RunProgram(argv,
                      {dir_.path().string(), {"OV_CONSOLE=headless", "OV_SCREEN_DUMP="}, Out()},
                      "41<ENTER><F9><F6>" + keys + "<ESC><ESC><ESC><ESC>");
  }
  std::string Out() const { return dir_ / "out"; }
  bool Shown(const std::string& text) const {
    return ReadFile(Out()).find(text) != std::string::npos;
  }

  // The report's header, layout and options records ("" for one that is missing).
  std::string Header(const std::string& id) { return GetRecord(Data("P5.DAT"), Key(id)); }
  std::string Layout(const std::string& id) { return GetRecord(Data("P6.DAT"), Key(id) + "01"); }
  std::string Options(const std::string& id) { return GetRecord(Data("P6.DAT"), Key(id) + "02"); }
  static std::string Key(std::string id) {
    id.resize(6, ' ');
    return "R" + id;
  }

  TempDir dir_;
};

TEST_F(ReportsTest, TheOptionsAreStoredWithTheirActivityCriteriaAndClearedWithF2) {
  ASSERT_EQ(Reports("RA<ENTER>Report A<ENTER><F5>LFPLAIN<ENTER>OUT.TXT<ENTER>"
                    "<F6>A<ENTER>13<ENTER>PMCAL<ENTER><F10><F10><F10>"),
            0);
  const std::string header = Header("RA");
  ASSERT_EQ(header.size(), 704u);
  EXPECT_EQ(Text(header, 9, 30), "Report A");
  const std::string options = Options("RA");
  ASSERT_EQ(options.size(), 916u);
  EXPECT_EQ(Text(options, 14, 1), "L");
  EXPECT_EQ(Text(options, 15, 1), "F");
  EXPECT_EQ(Text(options, 16, 6), "PLAIN");
  EXPECT_EQ(Text(options, 22, 30), "OUT.TXT");
  EXPECT_EQ(Word(options, 52), 1) << "one copy";
  EXPECT_EQ(Text(options, 54, 134), "A");
  EXPECT_EQ(Word(options, 54 + 134), 13);
  EXPECT_EQ(Text(options, 54 + 134 + 2, 2), "PM");
  EXPECT_EQ(Text(options, 54 + 134 + 4, 24), "CAL");

  // F2 clears the options and deletes them; the header stays.
  ASSERT_EQ(Reports("RA<ENTER><F5><F2><F10><F10>"), 0);
  EXPECT_EQ(Options("RA"), "");
  EXPECT_EQ(Text(Header("RA"), 9, 30), "Report A");

  // A destination that is none of the known ones, a missing printer, a missing file name:
  // each is refused with its message and nothing is written.
  ASSERT_EQ(Reports("RA<ENTER><F5>AQ<F10><SNAP><ENTER>FNOPE<ENTER><F10><SNAP><ENTER>"
                    "PLAIN<ENTER><F10><SNAP><ENTER><ESC><F10>"),
            0);
  EXPECT_TRUE(Shown("Destination Q: choose S, E, F, P (PDF), C (CSV), a printer port or none"));
  EXPECT_TRUE(Shown("There is no printer definition NOPE"));
  EXPECT_TRUE(Shown("Give the name of the output file"));
  EXPECT_EQ(Options("RA"), "");
}

TEST_F(ReportsTest, ACopyTakesTheLayoutAndOptionsAndADeleteTakesThemAll) {
  ASSERT_EQ(Reports("SRC<ENTER>Source<ENTER><F5>D<F10><F10>"), 0);
  ASSERT_EQ(Text(Options("SRC"), 14, 1), "D");
  std::string layout(12, '\0');
  layout.replace(2, 9, Key("SRC") + "01");
  layout += std::string("[HEADER]\0Name [21]\0", 19);
  layout[0] = static_cast<char>(layout.size());
  ASSERT_TRUE(InsertRecord(Data("P6.DAT"), layout));

  ASSERT_EQ(Reports("SRC<ENTER><F6>TGT<ENTER><F10>"), 0);
  EXPECT_EQ(Text(Header("TGT"), 9, 30), "Source");
  EXPECT_EQ(Layout("TGT").substr(11), layout.substr(11));
  EXPECT_EQ(Text(Layout("TGT"), 2, 9), "RTGT   01");
  EXPECT_EQ(Text(Options("TGT"), 2, 9), "RTGT   02");
  EXPECT_EQ(Text(Options("TGT"), 14, 1), "D");

  ASSERT_EQ(Reports("TGT<ENTER><F2>y"), 0);
  EXPECT_EQ(Header("TGT"), "");
  EXPECT_EQ(Layout("TGT"), "");
  EXPECT_EQ(Options("TGT"), "");
  EXPECT_EQ(Layout("SRC"), layout) << "the source keeps its own";
  EXPECT_NE(Options("SRC"), "");
}

TEST_F(ReportsTest, PageKeysStepThroughTheReportsAndF7ListsThem) {
  // "A" sorts before every other id: PgDn from nothing shows it, PgUp from it finds none.
  ASSERT_EQ(Reports("A<ENTER>First<ENTER><F10>"), 0);
  ASSERT_EQ(Reports("<PGDN><SNAP><PGDN><SNAP><PGUP><PGUP><SNAP><ENTER>"), 0);
  const std::string steps = ReadFile(Out());
  const std::size_t first = steps.find("Description:  First");
  ASSERT_NE(first, std::string::npos);
  const std::size_t next = steps.find("Report id:    ", first + 1);
  ASSERT_NE(next, std::string::npos);
  EXPECT_NE(steps.compare(next, 20, "Report id:    A     "), 0) << "the next one";
  EXPECT_NE(steps.find("There is no further report in this direction", next), std::string::npos);

  // F7 lists them (keys typed ahead stop the list after its first line); a letter chooses.
  ASSERT_EQ(Reports("<F7><SNAP>a<SNAP><ENTER>"), 0);
  EXPECT_TRUE(Shown(" A  A      First"));
  EXPECT_TRUE(Shown("Description:  First"));
}

TEST_F(ReportsTest, F9PrintsTheReportForTheContactIntoTheViewer) {
  std::string layout(12, '\0');
  layout.replace(2, 9, Key("ONE") + "01");
  for (const char* line : {"[HEADER]", "One contact", "[CONTACT]", "[21] [31(15)] [33(20)]"}) {
    layout += line;
    layout += '\0';
  }
  layout[0] = static_cast<char>(layout.size());
  ASSERT_TRUE(InsertRecord(Data("P6.DAT"), layout));
  ASSERT_EQ(Reports("ONE<ENTER>One<ENTER>REPORT<ENTER><F5>AS<F10><F9><SNAP><ESC><SNAP>"), 0);
  const std::string screens = ReadFile(Out());
  const std::size_t shown = screens.find("One contact");
  ASSERT_NE(shown, std::string::npos) << screens;
  EXPECT_NE(screens.find("ONE    One", shown), std::string::npos) << "the caption";
  EXPECT_NE(screens.find("Lines 1-", shown), std::string::npos);
  EXPECT_NE(screens.find("Description:  One", shown), std::string::npos) << "back after Esc";
}

}  // namespace
}  // namespace ov::testing
