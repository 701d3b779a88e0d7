// The activity listings end to end: the activity screen's test program opens a contact's
// listing of a demo installation (contact 41) and the company listing's test program its
// company's, under scripted keys; the tests read the screens dumped and the records left in
// P4.DAT. Beside them, the work file's numbering on real files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "activities/activity_work_file.h"
#include "testing/programs.h"
#include "testing/temp_dir.h"

namespace ov::testing {
namespace {

namespace fs = std::filesystem;

constexpr char kContact[] = "        41";

std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

std::string ToHex(const std::string& bytes) {
  std::string hex;
  char two[3];
  for (unsigned char c : bytes) {
    std::snprintf(two, sizeof two, "%02X", c);
    hex += two;
  }
  return hex;
}

std::string TodayText() {
  const std::time_t now = std::time(nullptr);
  char text[9];
  std::strftime(text, sizeof text, "%Y%m%d", std::localtime(&now));
  return text;
}

// The screens of a dump, each 25 lines.
std::vector<std::string> Screens(const std::string& dump) {
  std::vector<std::string> screens;
  for (std::size_t at = 0; at < dump.size();) {
    const std::size_t end = dump.find("\n\n", at);
    if (end == std::string::npos) break;
    screens.push_back(dump.substr(at, end - at));
    at = end + 2;
  }
  return screens;
}

// Rows 7-20 of a screen: the lines of a listing.
std::string ListingRows(const std::string& screen) {
  std::size_t at = 0;
  for (int row = 0; row < 7 && at != std::string::npos; ++row) at = screen.find('\n', at) + 1;
  std::size_t end = at;
  for (int row = 7; row <= 20 && end != std::string::npos; ++row) end = screen.find('\n', end) + 1;
  return screen.substr(at, end - at);
}

// The activity dates ("MM/DD/YYYY") of the activity lines of a listing, top to bottom.
std::vector<std::string> ListedDates(const std::string& rows) {
  std::vector<std::string> dates;
  const std::string mark = "Activity: ";
  for (std::size_t at = rows.find(mark); at != std::string::npos; at = rows.find(mark, at + 1)) {
    dates.push_back(rows.substr(at + mark.size(), 10));
  }
  return dates;
}

class ActivityListingTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(MakeDemo(Sys()), 0); }

  std::string Sys() const { return dir_ / "demo"; }
  std::string File(const std::string& name) const { return Sys() + "/SALES/" + name; }

  std::vector<std::string> Argv(const std::string& screen,
                                const std::vector<std::string>& options = {}) const {
    std::vector<std::string> argv = {OvPath(), "--system", Sys()};
    argv.insert(argv.end(), options.begin(), options.end());
    for (const std::string& arg : ScreenChildUnderOv(screen)) argv.push_back(arg);
    return argv;
  }
  ChildOptions Options(const std::string& out) const {
    return {dir_.path().string(),
            {"OV_CONSOLE=headless", "OV_TEST_CONTACT=41", "OV_TEST_OPEN_LISTING=1",
             "OV_TEST_COMPANY=" + Company()},
            dir_ / out};
  }

  // Runs the activity screen, opened with the listing, under `keys`; the screens dumped.
  std::vector<std::string> Run(const std::string& keys,
                               const std::vector<std::string>& options = {}) {
    EXPECT_EQ(RunProgram(Argv("activity", options), Options("out"), keys), 0)
        << ReadFile(dir_ / "out.err");
    return Screens(ReadFile(dir_ / "out"));
  }
  // Runs the company listing of contact 41's company; the screens, `left` what it returned.
  std::vector<std::string> RunCompany(const std::string& keys, std::string* left) {
    EXPECT_EQ(RunProgram(Argv("company-listing"), Options("company"), keys), 0)
        << ReadFile(dir_ / "company.err");
    *left = ReadFile(dir_ / "company.err");
    return Screens(ReadFile(dir_ / "company"));
  }

  // The stored bytes of the record with key `key` of a file; "" when there is none.
  std::string Get(const std::string& file, const std::string& key) const {
    if (RunProgram({OvFilePath(), "get", File(file), key, "--hex"}, {"", {}, dir_ / "get"}) != 0) {
      return "";
    }
    std::string hex = ReadFile(dir_ / "get");
    while (!hex.empty() && hex.back() == '\n') hex.pop_back();
    return FromHex(hex);
  }
  std::string Activity(const std::string& date_and_sequence) const {
    return Get("P4.DAT", kContact + date_and_sequence);
  }
  std::string Company() const {
    std::string number = Get("P1.DAT", kContact).substr(396, 10);
    return number.substr(number.find_first_not_of(' '));
  }

  struct Stored {
    std::string date_and_sequence, code;
    std::string follow_up = std::string(11, ' ');  // date and code
    std::string comment = "";
    std::string completion = std::string(11, ' ');  // date and rep
  };
  // Stores activities of contact 41 (of its company).
  void LoadMany(const std::vector<Stored>& activities) {
    const std::string company = Get("P1.DAT", kContact).substr(396, 10);
    std::string lines;
    for (const Stored& a : activities) {
      std::string record(128, '\0');
      record[0] = static_cast<char>(128);
      record.replace(2, 33, kContact + a.date_and_sequence + a.code + a.follow_up);
      record.replace(43, 14, "JSM" + a.completion);
      record.replace(57, 10, company);
      record.replace(67, a.comment.size(), a.comment);
      lines += ToHex(record) + "\n";
    }
    ASSERT_EQ(
        RunProgram({OvFilePath(), "load", File("P4.DAT"), "--hex"}, {"", {}, dir_ / "load"}, lines),
        0)
        << ReadFile(dir_ / "load");
  }
  void Load(const std::string& date_and_sequence, const std::string& code,
            const std::string& follow_up, const std::string& comment = "") {
    LoadMany({{date_and_sequence, code, follow_up, comment}});
  }

  TempDir dir_;
};

TEST_F(ActivityListingTest, ListsNewestFirstOnOpeningAndOldestFirstWhenAsked) {
  Load("20300105A", "CAL", std::string(11, ' '));
  Load("20300105B", "MTG", std::string(11, ' '));
  struct Case {
    std::string keys;  // after opening
    std::vector<std::string> first_dates;
  };
  for (const Case& c : {
           // Opening: newest first, no questions.
           Case{"", {"01/05/2030", "01/05/2030", "07/19/2026"}},
           // F7 again with A: oldest first; any other key: newest first.
           Case{"<ESC><F7>A<ENTER>", {"06/02/2026", "06/22/2026", "07/19/2026"}},
           Case{"<ESC><F7>X<ENTER>", {"01/05/2030", "01/05/2030", "07/19/2026"}},
       }) {
    SCOPED_TRACE(c.keys);
    const std::vector<std::string> screens = Run(c.keys + "<SNAP><ESC><F3>");
    ASSERT_GE(screens.size(), 1u);
    const std::string rows = ListingRows(screens[0]);
    std::vector<std::string> dates = ListedDates(rows);
    dates.resize(std::min(dates.size(), c.first_dates.size()));
    EXPECT_EQ(dates, c.first_dates) << rows;
  }
  // Newest first, the two of one date come in key order backwards: B before A. Enter shows
  // the activity under the cursor (the first) on the activity screen.
  const std::vector<std::string> screens = Run("<ENTER><SNAP><F3>");
  ASSERT_GE(screens.size(), 1u);
  EXPECT_NE(screens[0].find("Activity Date: 01/05/2030  Code: MTG"), std::string::npos)
      << screens[0];
}

TEST_F(ActivityListingTest, EachKindOfListingShowsItsOwnLines) {
  LoadMany({{"20300110A", "CAL", "20300120MTG", "Open one"},
            {"20300111A", "CAL", "20300121MTG", "Done one", "20300121JSM"}});
  struct Case {
    std::string key;
    std::string title;
    std::vector<std::string> dates;
    bool comments;
  };
  for (const Case& c : {
           Case{"<F7>", "Activity Listing - Long Form", {"01/11/2030", "01/10/2030"}, true},
           Case{"<ALTF7>", "Activity Listing - Short Form", {"01/11/2030", "01/10/2030"}, false},
           // Only follow-ups still open: the demo's 07/19/2026 too, not its 06/22/2026.
           Case{"<CTRLF7>", "Follow-Ups to be completed", {"01/10/2030", "07/19/2026"}, false},
       }) {
    SCOPED_TRACE(c.key);
    const std::vector<std::string> screens = Run("<ESC>" + c.key + "X<ENTER><SNAP><ESC><F3>");
    ASSERT_GE(screens.size(), 1u);
    EXPECT_NE(screens[0].find(c.title), std::string::npos) << screens[0];
    const std::string rows = ListingRows(screens[0]);
    std::vector<std::string> dates = ListedDates(rows);
    dates.resize(std::min(dates.size(), c.dates.size()));
    EXPECT_EQ(dates, c.dates) << rows;
    EXPECT_EQ(rows.find("Open one") != std::string::npos, c.comments) << rows;
  }
}

TEST_F(ActivityListingTest, PagingProducesLinesAsTheUserGoesOn) {
  // 57 activities of four lines each, one with an open follow-up far down the list.
  std::vector<Stored> many;
  for (int day = 1; day <= 28; ++day) {
    char date[16];
    std::snprintf(date, sizeof date, "203102%02dA", day);
    many.push_back({date, "CAL"});
    many.push_back({std::string(date, 8) + "B", "MTG"});
  }
  many.push_back({"20310101A", "QUO", "20310301VIS"});
  LoadMany(many);
  struct Case {
    std::string keys;   // after opening, ending with a snapshot and leaving
    std::string shown;  // on the screen of the snapshot
  };
  for (const Case& c : {
           // N: to the next open follow-up, produced pages ahead; Enter shows it.
           Case{"N<ENTER><SNAP><F3>", "Activity Date: 01/01/2031  Code: QUO"},
           // End: the end line of the whole listing, the demo's oldest last.
           Case{"<END><SNAP><ESC><F3>", "End of Activity Listing"},
           Case{"<END><SNAP><ESC><F3>", "06/02/2026"},
           // PgDn twice, then Home: the first page again.
           Case{"<PGDN><PGDN><HOME><SNAP><ESC><F3>", "Activity: 02/28/2031 Code: MTG"},
       }) {
    SCOPED_TRACE(c.keys);
    const std::vector<std::string> screens = Run(c.keys);
    ASSERT_GE(screens.size(), 1u);
    EXPECT_NE(screens[0].find(c.shown), std::string::npos) << screens[0];
  }
}

TEST_F(ActivityListingTest, ATwoLetterFilterListsTheCodesBeginningWithThem) {
  Load("20300201A", "CAL", std::string(11, ' '));
  Load("20300201B", "CAX", std::string(11, ' '));
  Load("20300201C", "XCA", std::string(11, ' '));
  Load("20300201D", "CBL", std::string(11, ' '));
  const std::vector<std::string> screens = Run("<ESC><F7>XCA<ENTER><SNAP><ESC><F3>");
  ASSERT_GE(screens.size(), 1u);
  const std::string rows = ListingRows(screens[0]);
  for (const char* code : {"CAL", "CAX"}) {
    EXPECT_NE(rows.find(std::string("Code: ") + code), std::string::npos) << code << rows;
  }
  // Neither the other codes nor the demo's own activities of other codes.
  for (const char* code : {"XCA", "CBL", "MTG", "EML"}) {
    EXPECT_EQ(rows.find(std::string("Code: ") + code), std::string::npos) << code << rows;
  }
}

TEST_F(ActivityListingTest, PrivateActivitiesAreListedOnlyToUsersWhoMayChangeTheContact) {
  Load("20300301A", "PRI", std::string(11, ' '), "Salary talk");
  struct Case {
    std::vector<std::string> user;
    bool listed;
  };
  // Contact 41 belongs to JSM; level 11 lets others read it but not change it.
  for (const Case& c : {Case{{"--user", "TNG", "--level", "11", "--owner-checks", "on"}, false},
                        Case{{"--user", "JSM", "--level", "11", "--owner-checks", "on"}, true}}) {
    SCOPED_TRACE(c.user[1]);
    const std::vector<std::string> screens = Run("<SNAP><ESC><F3>", c.user);
    ASSERT_GE(screens.size(), 1u);
    const std::string rows = ListingRows(screens[0]);
    EXPECT_EQ(rows.find("PRI") != std::string::npos, c.listed) << rows;
    EXPECT_EQ(rows.find("Salary talk") != std::string::npos, c.listed) << rows;
    EXPECT_NE(rows.find("07/19/2026"), std::string::npos) << rows;
  }
}

TEST_F(ActivityListingTest, CompletingFromTheListingNeedsAFollowUpDate) {
  Load("20300401A", "CAL", "20300410MTG");
  Load("20300402A", "CAL", std::string(11, ' '));
  const std::string without = Activity("20300402A");
  // The newest (without follow-up) is under the cursor first; Tab goes to the next.
  const std::vector<std::string> screens = Run("C<TAB>C<SNAP><ESC><F3>");
  EXPECT_EQ(Activity("20300402A"), without);
  const std::string completed = Activity("20300401A");
  EXPECT_EQ(completed.substr(46, 11), TodayText() + "JSM");
  EXPECT_EQ(completed.substr(57, 10), Get("P1.DAT", kContact).substr(396, 10));
  ASSERT_GE(screens.size(), 1u);
  const std::string today =
      TodayText().substr(4, 2) + "/" + TodayText().substr(6, 2) + "/" + TodayText().substr(0, 4);
  EXPECT_NE(ListingRows(screens[0]).find("Completed On: " + today), std::string::npos)
      << screens[0];
}

TEST_F(ActivityListingTest, DeletingFromTheListingRemovesTheActivityAndItsLines) {
  Load("20300501A", "CAL", std::string(11, ' '), "Gone soon");
  struct Case {
    std::string answer;
    bool kept;
  };
  for (const Case& c : {Case{"N", true}, Case{"Y", false}}) {
    SCOPED_TRACE(c.answer);
    const std::vector<std::string> screens = Run("D" + c.answer + "<SNAP><ESC><F3>");
    EXPECT_EQ(Activity("20300501A") != "", c.kept);
    ASSERT_GE(screens.size(), 1u);
    const std::string rows = ListingRows(screens[0]);
    EXPECT_EQ(rows.find("Gone soon") != std::string::npos, c.kept) << rows;
    // The next activity now comes first, without a separator above it.
    if (!c.kept) {
      EXPECT_EQ(rows.find("Activity: 07/19/2026"), 7u) << rows;
    }
  }
}

TEST_F(ActivityListingTest, PrintingAnActivityToAFile) {
  // Comment lines "First", two empty ones, "Fourth": the empty run prints as one line.
  Load("20300701A", "MTG", "20300710VIS", std::string("First\0\0\0Fourth", 15));
  Run("PFPLAIN<ENTER>ACT.TXT<F9><ESC><F3>");
  EXPECT_EQ(ReadFile(Sys() + "/ACT.TXT"),
            "Company: Delta Supply                   Name: George Ellis\r\n"
            " Record:         41                    Phone: (213) 555-7198\r\n"
            "      Activity: 07/01/2030 Code: MTG Meeting            Amount:          0.00\r\n"
            "  Follow-up On: 07/10/2030 Code: VIS Visit                 Rep: JSM Jane Smith   \r\n"
            "  Completed On:   /  /                            Completed By:                  \r\n"
            "First\r\n"
            "\r\n"
            "Fourth\r\n"
            "\r\n"
            "\f");
}

TEST_F(ActivityListingTest, TheCompanyListingShowsEachActivitysContact) {
  Load("20300601A", "MTG", std::string(11, ' '));
  std::string left;
  const std::vector<std::string> screens = RunCompany("<SNAP>C", &left);
  ASSERT_GE(screens.size(), 1u);
  const std::string rows = ListingRows(screens[0]);
  // The newest is contact 41's own, its contact line under its activity line.
  const std::size_t activity = rows.find("Activity: 06/01/2030");
  ASSERT_NE(activity, std::string::npos) << rows;
  const std::size_t contact = rows.find("Contact Name: ", activity);
  ASSERT_NE(contact, std::string::npos) << rows;
  EXPECT_LT(contact - activity, 100u) << rows;
  EXPECT_NE(rows.find("Phone: (", contact), std::string::npos) << rows;
  EXPECT_NE(screens[0].find("C: the contact"), std::string::npos) << screens[0];
  EXPECT_NE(left.find("left 0043 contact " + std::string(kContact)), std::string::npos) << left;

  // F lists again with the questions: oldest first, then Enter chooses the first activity.
  RunCompany("FA<ENTER><ENTER>", &left);
  EXPECT_NE(left.find("left 000d contact "), std::string::npos) << left;
  EXPECT_EQ(left.find("activity 20300601A"), std::string::npos) << left;
}

TEST_F(ActivityListingTest, TwoUsersListingAtOnceGetDifferentWorkFiles) {
  ChildProcess first(Argv("activity", {"--users", "2"}), Options("first"));
  ChildProcess second(Argv("activity", {"--users", "2"}), Options("second"));
  for (ChildProcess* user : {&first, &second}) user->Write("<SNAP>");
  for (const char* out : {"first", "second"}) {
    while (ReadFile(dir_ / out).find("\n\n") == std::string::npos) {
      ASSERT_TRUE(ReadFile(dir_ / (std::string(out) + ".err")).empty());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  auto work_files = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Sys())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("OVPM", 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_EQ(work_files(), (std::vector<std::string>{"OVPM0000.NNN", "OVPM0001.NNN"}));
  for (ChildProcess* user : {&first, &second}) {
    user->Write("<ESC><F3>");
    user->CloseInput();
    EXPECT_EQ(user->Wait(), 0);
  }
  EXPECT_TRUE(work_files().empty());
}

TEST(WorkFileTest, TakesTheFirstFreeNumberAndIsDeletedWhenDone) {
  TempDir dir;
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  {
    activities::WorkFile first, second;
    ASSERT_TRUE(first.Create("NNN"));
    ASSERT_TRUE(second.Create("NNN"));
    EXPECT_EQ(first.name(), "OVPM0000.NNN");
    EXPECT_EQ(second.name(), "OVPM0001.NNN");
    // Lines by number; removing lines moves the later ones up.
    for (int i = 0; i < 4; ++i) {
      activities::WorkLine line{};
      line.fill(static_cast<Byte>('a' + i));
      ASSERT_TRUE(first.Put(i, line));
    }
    ASSERT_TRUE(first.Remove(1, 2));
    activities::WorkLine line{};
    EXPECT_EQ(first.lines(), 2);
    ASSERT_TRUE(first.Get(1, line));
    EXPECT_EQ(line[0], 'd');
    EXPECT_FALSE(first.Get(2, line));
    EXPECT_EQ(fs::file_size(first.name()), 2 * activities::kWorkLineSize);
  }
  EXPECT_TRUE(fs::is_empty(dir.path()));
  fs::current_path(before);
}

}  // namespace
}  // namespace ov::testing
