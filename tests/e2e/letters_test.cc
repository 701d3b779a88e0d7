// The letters screen end to end: ov headless on a demo installation, the screen reached from
// the contact screen's more keys (F9, F7), and the letters left in P5.DAT and P6.DAT read
// back through the engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "e2e/demo_records.h"
#include "platform/console/console.h"
#include "testing/programs.h"
#include "testing/temp_dir.h"

namespace ov::testing {
namespace {

class LettersTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(MakeDemo(Sys()), 0); }

  std::string Sys() const { return dir_ / "demo"; }
  std::string Data(const std::string& file) const { return Sys() + "/SALES/" + file; }

  // Opens the letters screen from contact 41, types `keys` there and leaves the program.
  int Letters(const std::string& keys, const std::string& user = "NNN") {
    return Run("41<ENTER><F9><F7>" + keys + "<ESC><ESC><ESC><ESC>", user);
  }
  // The same, but the keys end after printing: with keys typed ahead, printing would stop
  // at each line to ask whether to go on. The run ends when the program next waits.
  // The run ends in the middle of the task: the next run asks whether to resume it.
  int LettersPrinting(const std::string& keys) {
    return Run("41<ENTER><F9><F7>" + keys + "<F9>FPLAIN<ENTER>LETTER.TXT<F9>", "NNN");
  }
  int Run(const std::string& keys, const std::string& user) {
    const std::vector<std::string> argv = {OvPath(), "--system", Sys(), "--task",
                                           "DAILY",  "--user",   user};
    return RunProgram(
        argv, {dir_.path().string(), {"OV_CONSOLE=headless", "OV_SCREEN_DUMP="}, Out()}, keys);
  }
  std::string Out() const { return dir_ / "out"; }
  std::string Screens() const { return ReadFile(Out()); }

  // The record of `file` with key 0 `key`; "" when there is none.
  std::string Get(const std::string& file, const std::string& key) {
    return GetRecord(Data(file), key);
  }
  // Every record of `file`, in key order.
  std::vector<std::string> All(const std::string& file) { return AllRecords(Data(file)); }
  // The activities whose first comment line begins with `text`.
  std::vector<std::string> ActivitiesSaying(const std::string& text) {
    std::vector<std::string> found;
    for (const std::string& activity : All("P4.DAT")) {
      if (activity.compare(67, text.size(), text) == 0) found.push_back(activity);
    }
    return found;
  }
  // Deletes the record of `file` with key 0 `key`; false when there is none.
  bool Delete(const std::string& file, const std::string& key) {
    return DeleteRecord(Data(file), key);
  }
  std::string Header(std::string name) {
    name.resize(6, ' ');
    return Get("P5.DAT", "L" + name);
  }

  TempDir dir_;
};

TEST_F(LettersTest, ANewLetterIsStoredWithItsDefaultsAndItsFirstPage) {
  // A new name, a description, F10 keeps it, without text.
  ASSERT_EQ(Letters("NEWON<ENTER>First letter<ENTER><F10>"), 0);
  const std::string header = Header("NEWON");
  ASSERT_EQ(header.size(), 704u);
  EXPECT_EQ(Text(header, 9, 30), "First letter");
  EXPECT_EQ(Word(header, 45), 8);
  EXPECT_EQ(Word(header, 47), 73);
  EXPECT_EQ(Word(header, 49), 1);
  EXPECT_EQ(Word(header, 51), 1);
  EXPECT_EQ(Get("P6.DAT", "LNEWON 01"), "");

  // F3 on a new letter gives it its first page: the lines of the demo's template letter's
  // (its key and links at 2, then the lines; empty lines at the end may differ in number).
  const auto lines = [](std::string page) {
    page.erase(page.find_last_not_of('\0') + 1);
    return page.substr(std::min<std::size_t>(page.size(), 11));
  };
  ASSERT_EQ(Letters("NEWTWO<ENTER><F3><ESC>"), 0);
  const std::string copied = Get("P6.DAT", "LOV2STD01");
  ASSERT_NE(lines(copied), "");
  EXPECT_EQ(lines(Get("P6.DAT", "LNEWTWO01")), lines(copied));

  // Without the template letter, an empty page of 100 lines.
  ASSERT_TRUE(Delete("P6.DAT", "LOV2STD01"));
  ASSERT_EQ(Letters("NEWTRE<ENTER><F3><ESC>"), 0);
  const std::string page = Get("P6.DAT", "LNEWTRE01");
  ASSERT_EQ(page.size(), 115u);
  EXPECT_EQ(Word(page, 11), 0);
  EXPECT_EQ(Word(page, 13), 0);
}

TEST_F(LettersTest, ALockedLetterRefusesDeleteAndEditUntilItsOwnerUnlocksIt) {
  ASSERT_EQ(Letters("LOCKM<ENTER>Locked<ENTER><CTRLHOME><ENTER><F10>", "ABC"), 0);
  std::string header = Header("LOCKM");
  ASSERT_EQ(Text(header, 651, 1), "Y");
  EXPECT_EQ(Text(header, 652, 3), "ABC");

  // Delete and edit refused; another user cannot unlock it.
  ASSERT_EQ(Letters("LOCKM<ENTER><F2><SNAP><ENTER><F3><SNAP><ENTER>", "XYZ"), 0);
  EXPECT_NE(Screens().find("This letter is locked: it cannot be deleted"), std::string::npos);
  EXPECT_NE(Screens().find("This letter is locked: its text cannot be changed"), std::string::npos);
  ASSERT_EQ(Letters("LOCKM<ENTER><CTRLHOME><SNAP><ENTER>", "XYZ"), 0);
  EXPECT_NE(Screens().find("This letter was locked by ABC"), std::string::npos);
  EXPECT_EQ(Text(Header("LOCKM"), 651, 1), "Y");
  EXPECT_EQ(Get("P6.DAT", "LLOCKM 01"), "");

  // The owner unlocks it and deletes it.
  ASSERT_EQ(Letters("LOCKM<ENTER><CTRLHOME><ENTER><F10>", "ABC"), 0);
  EXPECT_EQ(Text(Header("LOCKM"), 651, 1), "N");
  ASSERT_EQ(Letters("LOCKM<ENTER><F2>y", "XYZ"), 0);
  EXPECT_EQ(Header("LOCKM"), "");
}

TEST_F(LettersTest, ACopyTakesThePagesAndLeavesTheLockBehind) {
  ASSERT_EQ(Letters("SRC<ENTER>Source<ENTER><F3><ESC><CTRLHOME><ENTER><F10>"), 0);
  ASSERT_NE(Get("P6.DAT", "LSRC   01"), "");
  ASSERT_EQ(Letters("SRC<ENTER><F6>TGT<ENTER><F10>"), 0);
  const std::string copy = Header("TGT");
  EXPECT_EQ(Text(copy, 9, 30), "Source");
  EXPECT_EQ(Text(copy, 651, 4), "");
  EXPECT_EQ(Get("P6.DAT", "LTGT   01").substr(11), Get("P6.DAT", "LSRC   01").substr(11));
  EXPECT_EQ(Text(Header("SRC"), 651, 1), "Y");

  // Deleting the copy deletes its pages and nothing of the source.
  ASSERT_EQ(Letters("TGT<ENTER><F2>y"), 0);
  EXPECT_EQ(Header("TGT"), "");
  EXPECT_EQ(Get("P6.DAT", "LTGT   01"), "");
  EXPECT_NE(Get("P6.DAT", "LSRC   01"), "");
}

// The lines of a stored page, trailing blanks removed, up to its last line with text.
std::vector<std::string> PageText(const std::string& page) {
  std::vector<std::string> lines;
  for (std::size_t at = 15; at < page.size();) {
    const std::size_t end = page.find('\0', at);
    lines.push_back(page.substr(at, end - at));
    at = end == std::string::npos ? page.size() : end + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

TEST_F(LettersTest, TheEditorWritesTwoPagesLinkedInTheirOrder) {
  // On the form LETTER, without the template letter: a first page typed, a second added
  // after it from the page menu.
  ASSERT_TRUE(Delete("P6.DAT", "LOV2STD01"));
  ASSERT_EQ(Letters("TWOPG<ENTER>Two pages<ENTER><ENTER>LETTER<F3>"
                    "Dear [21],<ENTER>Thank you.<ALTP>aPage two<F10><F10>"),
            0);
  const std::string header = Header("TWOPG");
  EXPECT_EQ(Text(header, 39, 6), "LETTER");
  EXPECT_EQ(Word(header, 49), 1);
  EXPECT_EQ(Word(header, 51), 2);
  const std::string first = Get("P6.DAT", "LTWOPG 01"), second = Get("P6.DAT", "LTWOPG 02");
  ASSERT_EQ(first.size(), 15u + 66 + 10 + 10);  // 66 lines of the form, two with text
  EXPECT_EQ(PageText(first), (std::vector<std::string>{"Dear [21],", "Thank you."}));
  EXPECT_EQ(Word(first, 11), 0);
  EXPECT_EQ(Word(first, 13), 2);
  EXPECT_EQ(PageText(second), (std::vector<std::string>{"Page two"}));
  EXPECT_EQ(Word(second, 11), 1);
  EXPECT_EQ(Word(second, 13), 0);

  // A page inserted before the second, then the first deleted: the chain runs 3, 2.
  ASSERT_EQ(Letters("TWOPG<ENTER><F3><F9><ALTP>iInserted<F8><ALTP>d<F10><F10>"), 0);
  EXPECT_EQ(Get("P6.DAT", "LTWOPG 01"), "");
  const std::string inserted = Get("P6.DAT", "LTWOPG 03");
  EXPECT_EQ(PageText(inserted), (std::vector<std::string>{"Inserted"}));
  EXPECT_EQ(Word(inserted, 11), 0);
  EXPECT_EQ(Word(inserted, 13), 2);
  EXPECT_EQ(Word(Get("P6.DAT", "LTWOPG 02"), 11), 3);
  EXPECT_EQ(Word(Header("TWOPG"), 49), 3);
  EXPECT_EQ(Word(Header("TWOPG"), 51), 2);

  // Esc, answered Y, leaves the page as it was.
  ASSERT_EQ(Letters("TWOPG<ENTER><F3>Changed<ESC>y<F10>"), 0);
  EXPECT_EQ(PageText(Get("P6.DAT", "LTWOPG 03")), (std::vector<std::string>{"Inserted"}));
}

TEST_F(LettersTest, TheViewShiftsRightForALetterWiderThanTheScreen) {
  // Margins 1 and 120 (a full form name moves on by itself); the cursor passing column 77 shows the
  // line from column 54 on.
  ASSERT_EQ(Letters("WIDE<ENTER><ENTER><ENTER>LETTER1<ENTER>120<ENTER><F3>" + std::string(70, 'a') +
                    std::string(10, 'b') + "<SNAP><HOME><SNAP><F10>"),
            0);
  EXPECT_EQ(Word(Header("WIDE"), 45), 1);
  EXPECT_EQ(Word(Header("WIDE"), 47), 120);
  const std::string screens = Screens();
  const std::size_t shifted = screens.find(std::string(16, 'a') + std::string(10, 'b') + " ");
  ASSERT_NE(shifted, std::string::npos) << screens;
  EXPECT_NE(screens.find(std::string(70, 'a') + std::string(8, 'b'), shifted), std::string::npos);
}

TEST_F(LettersTest, APrintedLetterIsLoggedOnceADayAndViewedFromItsActivity) {
  // Sent letters are logged once the preferences say so (the tenth field).
  std::string preferences = "<F9><F2>";
  for (int field = 0; field < 9; ++field) preferences += "<ENTER>";
  ASSERT_EQ(Run(preferences + "Y<F10><ESC><ESC><ESC><ESC>", "NNN"), 0);
  ASSERT_EQ(LettersPrinting("PRN<ENTER>Printed<ENTER><ENTER>LETTER<F3>Dear [21],<ENTER>"
                            "Yours.<F10>"),
            console::kExitInputExhausted);
  // The output file lies in the current directory of the program, the system directory.
  const std::string letter = ReadFile(Sys() + "/LETTER.TXT");
  EXPECT_NE(letter.find("       Dear "), std::string::npos) << letter;
  EXPECT_NE(letter.find("       Yours."), std::string::npos) << letter;
  EXPECT_EQ(letter.find("[21]"), std::string::npos) << letter;
  std::vector<std::string> logged = ActivitiesSaying("Sent letter: PRN    Printed");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].substr(21, 3), "LTS");
  EXPECT_EQ(logged[0].substr(2, 10), "        41");

  // Alt-V on the activity in the contact's listing shows the letter as it is stored.
  ASSERT_EQ(Run("n41<ENTER><F5><ALTV><SNAP><ESC><ESC><ESC><ESC><ESC><ESC>", "NNN"), 0);
  const std::string viewed = Screens();
  EXPECT_NE(viewed.find("Start of Letter PRN"), std::string::npos) << viewed;
  EXPECT_NE(viewed.find(" Dear [21],"), std::string::npos) << viewed;

  // Sent again the same day: still one activity.
  ASSERT_EQ(Run("n<ESC><ESC><ESC><ESC>", "NNN"), 0);  // the task started afresh
  ASSERT_EQ(LettersPrinting("PRN<ENTER>"), console::kExitInputExhausted);
  EXPECT_EQ(ActivitiesSaying("Sent letter: PRN").size(), 1u);

  // Nothing is logged when the printer selection is left, or the file cannot be opened.
  ASSERT_EQ(Run("n<ESC><ESC><ESC><ESC>", "NNN"), 0);
  ASSERT_EQ(Letters("NOPRN<ENTER>Not printed<ENTER><ENTER>LETTER<F3>Text<F10>"
                    "<F9><ESC><F9>FPLAIN<ENTER>NODIR\\X.TXT<F9><ENTER><F10>"),
            0);
  EXPECT_EQ(ActivitiesSaying("Sent letter: NOPRN").size(), 0u);
}

TEST_F(LettersTest, PageDownAndUpStepThroughTheLettersByName) {
  ASSERT_EQ(Letters("ZZA<ENTER>Letter a<ENTER><F10>ZZB<ENTER>Letter b<ENTER><F10>"), 0);
  ASSERT_EQ(Letters("ZZA<ENTER><PGDN><SNAP><PGDN><SNAP><ENTER><PGUP><SNAP>"), 0);
  const std::string screens = Screens();
  const std::size_t b = screens.find("Letter b");
  ASSERT_NE(b, std::string::npos);
  EXPECT_NE(screens.find("There is no further letter in this direction", b), std::string::npos);
  EXPECT_NE(screens.find("Letter a", b), std::string::npos);
}

}  // namespace
}  // namespace ov::testing
