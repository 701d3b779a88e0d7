// The letters screen end to end: ov headless on a demo installation, the screen reached from
// the contact screen's more keys (F9, F7), and the letters left in P5.DAT and P6.DAT read
// back through the engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/demo_records.h"
#include "platform/console/console.h"
#include "testing/programs.h"
#include "testing/standins.h"
#include "testing/temp_dir.h"

namespace ov::testing {
namespace {

using namespace std::string_literals;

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
    std::vector<std::string> env = {"OV_CONSOLE=headless", "OV_SCREEN_DUMP="};
    env.insert(env.end(), env_.begin(), env_.end());
    return RunProgram(argv, {dir_.path().string(), env, Out()}, keys);
  }
  // Changes the record of the record file `path` with key 0 `key`; false when there is none.
  bool Change(const std::string& path, const std::string& key,
              const std::function<void(std::string&)>& change) {
    std::unique_ptr<recman::File> f;
    if (store::EngineFor(path).Open(path, recman::kOpenNormal, &f) != 0) return false;
    std::vector<std::uint8_t> key_buffer(recman::kMaxKeyLength, 0), data(13310, 0);
    std::copy(key.begin(), key.end(), key_buffer.begin());
    std::uint16_t length = static_cast<std::uint16_t>(data.size());
    if (f->GetEqual(0, key_buffer.data(), data.data(), &length) != 0) return false;
    std::string record(data.begin(), data.begin() + length);
    change(record);
    return f->Update(reinterpret_cast<const std::uint8_t*>(record.data()),
                     static_cast<std::uint16_t>(record.size()), 0, key_buffer.data()) == 0;
  }
  std::vector<std::string> env_;  // more of the programs' environment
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

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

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

// The fax and word-processor runs: stand-ins for the fax program, run-wp, the word
// processor and FREE-RUN record their arguments in CALLS, one a line after the program's
// name; contact 41 belongs to a company whose name would be two commands to a shell, and
// has a fax number dialled long distance.
class SendingTest : public LettersTest {
 protected:
  void SetUp() override {
    LettersTest::SetUp();
    std::filesystem::create_directories(dir_ / "bin");
    std::filesystem::create_directories(dir_ / "tmp");
    std::filesystem::create_directories(dir_ / "kept");
    const std::string record_call =
        "{ echo \"$(basename \"$0\")\"; for a in \"$@\"; do echo \"$a\"; done; } >>" + Calls() +
        "\n";
    ASSERT_TRUE(WriteScript(dir_ / "bin/faxstub", record_call));
    // For a fax, its print file (empty) gets what the word processor would print.
    ASSERT_TRUE(WriteScript(dir_ / "bin/run-wp",
                            record_call +
                                "tr '{}' '\\n\\n' <\"$1\" | while read -r f; do [ -f \"$f\" ] && "
                                "[ ! -s \"$f\" ] && echo printed >\"$f\"; done\n" +
                                KeepNamedFiles(dir_ / "kept")));
    ASSERT_TRUE(WriteScript(dir_ / "bin/wpstub", record_call));
    ASSERT_TRUE(WriteScript(Sys() + "/FREE-RUN", record_call));
    env_ = {"PATH=" + (dir_ / "bin") + ":" + std::getenv("PATH"), "TMPDIR=" + (dir_ / "tmp")};
    // The company block is the company's: its name changes in both records.
    const std::string company = Get("P1.DAT", "        41").substr(396, 10);
    ASSERT_TRUE(Change(Data("P2.DAT"), company, [](std::string& record) {
      record.replace(12, 30, std::string("A;touch PWNED").append(17, ' '));
    }));
    ASSERT_TRUE(Change(Data("P1.DAT"), "        41", [](std::string& contact) {
      contact.replace(12, 30, std::string("A;touch PWNED").append(17, ' '));
      contact.replace(373, 20, std::string("2125551234").append(10, ' '));
      contact[188] = '3';
    }));
    ASSERT_TRUE(Change(Sys() + "/PARM.SYS", "*FAX   ", [](std::string& fax) {
      fax.replace(14, 50, std::string("faxstub [fax] /to:\"[name]\" [doc]").append(18, ' '));
    }));
    // Sent letters are logged once the preferences say so (the tenth field).
    std::string preferences = "<F9><F2>";
    for (int field = 0; field < 9; ++field) preferences += "<ENTER>";
    ASSERT_EQ(Run(preferences + "Y<F10><ESC><ESC><ESC><ESC>", "NNN"), 0);
  }
  std::string Calls() const { return dir_ / "calls"; }
  // The files that remain in the private directory of the runs.
  std::vector<std::string> Left() const {
    std::vector<std::string> left;
    for (const auto& d : std::filesystem::recursive_directory_iterator(dir_ / "tmp")) {
      if (d.is_regular_file()) left.push_back(d.path().string());
    }
    return left;
  }
  // The calls of programs, split at each program's name.
  std::vector<std::vector<std::string>> CallsOf(const std::string& program) {
    std::vector<std::vector<std::string>> calls;
    for (const std::string& line : Lines(ReadFile(Calls()))) {
      if (line == "faxstub" || line == "run-wp" || line == "wpstub" || line == "FREE-RUN") {
        calls.push_back({line});
      } else if (!calls.empty()) {
        calls.back().push_back(line);
      }
    }
    std::erase_if(calls, [&program](const auto& c) { return c[0] != program; });
    return calls;
  }
  bool Pwned() const {
    return std::filesystem::exists(Sys() + "/PWNED") || std::filesystem::exists(dir_ / "PWNED");
  }
};

TEST_F(SendingTest, APageLetterIsFaxedThroughTheFaxCommandWithEachValueOneArgument) {
  ASSERT_EQ(Letters("FAXL<ENTER>Faxed<ENTER><ENTER>LETTER<F3>Dear [31],<ENTER>Yours.<F10>"), 0);
  ASSERT_EQ(Run("41<ENTER><F9><F7>FAXL<ENTER><F8>", "NNN"), console::kExitInputExhausted);
  const auto faxes = CallsOf("faxstub");
  ASSERT_EQ(faxes.size(), 1u) << ReadFile(Calls());
  // The number dialled long distance, the name with its blanks as "-" and only the
  // characters a name may have, the print file: three arguments, whatever they hold.
  ASSERT_EQ(faxes[0].size(), 4u);
  EXPECT_EQ(faxes[0][1], "12125551234");
  EXPECT_EQ(faxes[0][2], "/to:Atouch-PWNED");
  EXPECT_NE(faxes[0][3].find("/FFNNN"), std::string::npos);
  EXPECT_FALSE(Pwned());
  // The print file is gone; the fax was logged.
  EXPECT_EQ(Left(), std::vector<std::string>{});
  const std::vector<std::string> logged = ActivitiesSaying("Sent letter: FAXL   Faxed");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].substr(21, 3), "FXS");

  // Without a call type the user is asked one, for this fax: "1" dials the local number.
  ASSERT_TRUE(
      Change(Data("P1.DAT"), "        41", [](std::string& contact) { contact[188] = 'Y'; }));
  ASSERT_EQ(Run("n41<ENTER><F9><F7>FAXL<ENTER><F8><SNAP>1", "NNN"), console::kExitInputExhausted);
  EXPECT_NE(Screens().find("Enter the Call Type:"), std::string::npos);
  ASSERT_EQ(CallsOf("faxstub").size(), 2u);
  EXPECT_EQ(CallsOf("faxstub")[1][1], "5551234");
  EXPECT_EQ(Get("P1.DAT", "        41")[188], 'Y');

  // A fax number with nothing to dial in it is refused: nothing is printed or sent.
  ASSERT_TRUE(Change(Data("P1.DAT"), "        41", [](std::string& contact) {
    contact.replace(373, 20, std::string("none").append(16, ' '));
    contact[188] = '6';
  }));
  ASSERT_EQ(Run("n41<ENTER><F9><F7>FAXL<ENTER><F8><SNAP><ENTER><ESC><ESC><ESC><ESC><ESC>", "NNN"),
            0);
  EXPECT_NE(Screens().find("The fax number \"none\" has nothing to dial"), std::string::npos)
      << Screens();
  EXPECT_EQ(CallsOf("faxstub").size(), 2u);
  EXPECT_EQ(Left(), std::vector<std::string>{});

  // Without fax settings nothing is sent, and the user is told.
  ASSERT_TRUE(Delete("../PARM.SYS", "*FAX   "));
  ASSERT_EQ(Run("41<ENTER><F9><F7>FAXL<ENTER><F8><SNAP><ENTER><ESC><ESC><ESC><ESC><ESC>", "NNN"),
            0);
  EXPECT_NE(Screens().find("There are no fax settings: the fax is not sent"), std::string::npos);
  EXPECT_EQ(CallsOf("faxstub").size(), 2u);
  EXPECT_EQ(ActivitiesSaying("Sent letter: FAXL").size(), 1u);
}

TEST_F(SendingTest, AWordPerfectLetterIsMergedAndFaxedThroughTheWordProcessor) {
  // WordPerfect 5.1 as the system's word processor, the stand-in its program; its macro
  // lines name the files of each run between braces.
  ASSERT_TRUE(Change(Sys() + "/PARM.SYS", "*******", [](std::string& options) {
    options[39] = '3';
    options.replace(40, 30, std::string("wpstub").append(24, ' '));
  }));
  WriteFile(Sys() + "/RUN-WP.MAC", "{%3.3s}{%s}{%s}\r\n");
  WriteFile(Sys() + "/FAX-WP.MAC", "{%3.3s}{%s}{%s}{%s}\r\n");
  ASSERT_EQ(Letters("WPLET<ENTER>A WordPerfect letter<F10>"), 0);
  const std::string prefix("\xFFWPC\x10\0\0\0\x01\x0A\x00\x01\0\0\0\0", 16);
  WriteFile(Sys() + "/DOCS/WPLET.DOC", prefix +
                                           "Dear \x36\xDE"
                                           "FLD31~ \x36\xDE"
                                           "FLD33~ of \x36\xDE"
                                           "FLD22~\n\x36\xDE"
                                           "FLD31~");
  ASSERT_EQ(Letters("WPLET<ENTER><F9><F8>"), 0);

  // F9: run-wp with the macro, the word processor, FREE-RUN; F8 the same, then the fax.
  const std::vector<std::string> order = [this] {
    std::vector<std::string> names;
    for (const std::string& line : Lines(ReadFile(Calls()))) {
      if (line == "faxstub" || line == "run-wp" || line == "wpstub" || line == "FREE-RUN")
        names.push_back(line);
    }
    return names;
  }();
  EXPECT_EQ(order, (std::vector<std::string>{"run-wp", "wpstub", "FREE-RUN", "run-wp", "wpstub",
                                             "FREE-RUN", "faxstub"}));
  const auto macros = CallsOf("run-wp");
  ASSERT_EQ(macros.size(), 2u);
  const auto faxes = CallsOf("faxstub");
  ASSERT_EQ(faxes.size(), 1u);
  EXPECT_EQ(faxes[0][2], "/to:Atouch-PWNED");
  EXPECT_FALSE(Pwned());

  // Each data file begins with the document's prefix and holds the names, then the values.
  std::vector<std::string> data;
  for (const auto& d : std::filesystem::directory_iterator(dir_ / "kept")) {
    if (d.path().extension() == ".DAT") data.push_back(ReadFile(d.path()));
  }
  const std::string contact = Get("P1.DAT", "        41");
  ASSERT_EQ(data.size(), 2u);
  for (const std::string& file : data) {
    ASSERT_EQ(file.substr(0, 16), prefix);
    EXPECT_EQ(file.substr(16, 9), "\xDE\x48\x04\x00\x04\x00\x48\xDE\x0A"s);
    EXPECT_NE(file.find("\xC3\x0C\xC3"
                        "FLD31\xC4\x0C\xC4\x0A\xC3\x0C\xC3"
                        "FLD33\xC4\x0C\xC4\x0A\xC3\x0C\xC3"
                        "FLD22\xC4"),
              std::string::npos);
    EXPECT_EQ(file.find("FLD31", file.find("FLD22")), std::string::npos) << "a name twice";
    for (const std::string& value :
         {Text(contact, 199, 15), Text(contact, 215, 20), std::string("A;touch PWNED")}) {
      EXPECT_NE(file.find(value + "\xDE\x31"), std::string::npos) << value;
    }
  }
  // Every file of both runs is gone.
  EXPECT_EQ(Left(), std::vector<std::string>{});
  EXPECT_EQ(ActivitiesSaying("Sent letter: WPLET  A WordPerfect letter").size(), 2u);

  // A word processor that prints nothing for the fax: nothing is sent or logged.
  ASSERT_TRUE(WriteScript(dir_ / "bin/run-wp", "exit 0\n"));
  ASSERT_EQ(Letters("WPLET<ENTER><F8><SNAP><ENTER>"), 0);
  EXPECT_NE(Screens().find("Nothing was printed for the fax: it is not sent"), std::string::npos);
  EXPECT_EQ(CallsOf("faxstub").size(), 1u);
  EXPECT_EQ(ActivitiesSaying("Sent letter: WPLET").size(), 2u);

  // A word processor that fails is named, and the letter is not logged as sent.
  ASSERT_TRUE(Delete("P4.DAT", ActivitiesSaying("Sent letter: WPLET").at(0).substr(2, 19)));
  ASSERT_TRUE(WriteScript(dir_ / "bin/wpstub", "exit 3\n"));
  ASSERT_EQ(Letters("WPLET<ENTER><F9><SNAP><ENTER>"), 0);
  EXPECT_NE(Screens().find("The program wpstub ended with status 3"), std::string::npos)
      << Screens();
  EXPECT_EQ(ActivitiesSaying("Sent letter: WPLET").size(), 1u);

  // With DOS commands off the merge says it cannot run: nothing runs, nothing is logged.
  std::string comm = ReadFile(Sys() + "/OVCOMM.NNN");
  ASSERT_GT(comm.size(), 524u);
  comm[522] = comm[523] = '\0';
  WriteFile(Sys() + "/OVCOMM.NNN", comm);
  const std::string calls = ReadFile(Calls());
  ASSERT_EQ(Letters("WPLET<ENTER><F9><SNAP><ENTER><F8><SNAP><ENTER>"), 0);
  EXPECT_NE(Screens().find("DOS commands are switched off"), std::string::npos);
  EXPECT_EQ(ReadFile(Calls()), calls);
  EXPECT_EQ(ActivitiesSaying("Sent letter: WPLET").size(), 1u);
  EXPECT_EQ(Left(), std::vector<std::string>{});
}

TEST_F(SendingTest, AnOdtLetterIsMergedIntoItsDocumentAndOpenedInTheWordProcessor) {
  // ODT and DOCX documents as the system's word processor, the stand-in its program: it
  // keeps the document it is started on.
  ASSERT_TRUE(Change(Sys() + "/PARM.SYS", "*******", [](std::string& options) {
    options[39] = '6';
    options.replace(40, 30, std::string("wpstub").append(24, ' '));
  }));
  ASSERT_TRUE(WriteScript(dir_ / "bin/wpstub", "{ echo wpstub; echo \"$1\"; } >>" + Calls() +
                                                   "\ncp \"$1\" " + (dir_ / "kept") + "/\n"));
  ASSERT_EQ(Letters("ODTLET<ENTER>An ODT letter<F10>"), 0);
  std::filesystem::copy_file(Sys() + "/DOCS/WELCOM.ODT", Sys() + "/DOCS/ODTLET.DOC");
  ASSERT_EQ(Letters("ODTLET<ENTER><F9>"), 0);

  // The merged document, named as an ODT, in the private directory while it ran.
  const auto runs = CallsOf("wpstub");
  ASSERT_EQ(runs.size(), 1u) << ReadFile(Calls());
  ASSERT_EQ(runs[0].size(), 2u);
  EXPECT_TRUE(runs[0][1].starts_with(dir_ / "tmp")) << runs[0][1];
  EXPECT_TRUE(runs[0][1].ends_with(".odt")) << runs[0][1];
  const std::string kept =
      (dir_ / "kept") + "/" + std::filesystem::path(runs[0][1]).filename().string();
  ASSERT_EQ(RunProgram({"/usr/bin/odt2txt", "--width=-1", "--encoding=UTF-8", kept},
                       {"", {}, dir_ / "text"}),
            0);
  const std::string text = ReadFile(dir_ / "text");
  std::string first = Text(Get("P1.DAT", "        41"), 199, 15);
  EXPECT_NE(text.find("Dear " + first + ","), std::string::npos) << text;
  EXPECT_EQ(text.find('['), std::string::npos) << text;
  EXPECT_FALSE(Pwned());
  EXPECT_EQ(Left(), std::vector<std::string>{});
  EXPECT_EQ(ActivitiesSaying("Sent letter: ODTLET").size(), 1u);

  // A document that is no ODT or DOCX is said, and nothing runs.
  WriteFile(Sys() + "/DOCS/ODTLET.DOC", "Dear [31],");
  ASSERT_EQ(Letters("ODTLET<ENTER><F9><SNAP><ENTER>"), 0);
  EXPECT_NE(Screens().find("is damaged: the letter is not merged"), std::string::npos) << Screens();
  EXPECT_EQ(CallsOf("wpstub").size(), 1u);
}

}  // namespace
}  // namespace ov::testing
