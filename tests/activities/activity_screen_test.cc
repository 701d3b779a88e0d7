// The activity screen end to end: the test program runs it for contact 41 of a demo
// installation under scripted keys, and the tests read the records it left in P4.DAT and
// P1.DAT.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "testing/programs.h"
#include "testing/temp_dir.h"

namespace ov::testing {
namespace {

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

class ActivityScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(MakeDemo(Sys()), 0); }

  std::string Sys() const { return dir_ / "demo"; }
  std::string File(const std::string& name) const { return Sys() + "/SALES/" + name; }

  std::vector<std::string> Argv(const std::vector<std::string>& options) const {
    std::vector<std::string> argv = {OvPath(), "--system", Sys()};
    argv.insert(argv.end(), options.begin(), options.end());
    for (const std::string& arg : ScreenChildUnderOv("activity")) argv.push_back(arg);
    return argv;
  }
  ChildOptions Options(const std::string& out) const {
    return {dir_.path().string(), {"OV_CONSOLE=headless", "OV_TEST_CONTACT=41"}, dir_ / out};
  }

  // Runs the screen under `keys`; the screens dumped (SNAP and the last one).
  std::string Run(const std::string& keys, const std::vector<std::string>& options = {}) {
    EXPECT_EQ(RunProgram(Argv(options), Options("out"), keys), 0) << ReadFile(dir_ / "out.err");
    return ReadFile(dir_ / "out");
  }

  // The stored bytes of the record with key `key` of a file; "" when there is none.
  std::string Get(const std::string& file, const std::string& key) {
    if (RunProgram({OvFilePath(), "get", File(file), key, "--hex"}, {"", {}, dir_ / "get"}) != 0) {
      return "";
    }
    std::string hex = ReadFile(dir_ / "get");
    while (!hex.empty() && hex.back() == '\n') hex.pop_back();
    return FromHex(hex);
  }
  std::string Activity(const std::string& date_and_sequence) {
    return Get("P4.DAT", kContact + date_and_sequence);
  }
  // Earliest date, latest date and code, next follow-up of contact 41: bytes 295..324.
  std::string Summary() { return Get("P1.DAT", kContact).substr(295, 30); }

  // Stores an activity of contact 41 with the code, follow-up date and code given.
  void Load(const std::string& date_and_sequence, const std::string& code,
            const std::string& follow_up) {
    std::string record(128, '\0');
    record[0] = static_cast<char>(128);
    record.replace(2, 30, kContact + date_and_sequence + code + follow_up);
    record.replace(43, 3, "JSM");
    record.replace(46, 11, std::string(11, ' '));
    const std::string line = ToHex(record) + "\n";
    ASSERT_EQ(
        RunProgram({OvFilePath(), "load", File("P4.DAT"), "--hex"}, {"", {}, dir_ / "load"}, line),
        0)
        << ReadFile(dir_ / "load");
  }

  TempDir dir_;
};

TEST_F(ActivityScreenTest, TwoActivitiesOnOneDateGetNextSequenceCharacters) {
  // A new activity, then F5 for another on the date last used, both of code CAL (the first
  // of the code list).
  Run("12012026<F7>A<F5><F7>A<F10><F3>");
  const std::string company = Get("P1.DAT", kContact).substr(396, 10);
  for (const char* key : {"20261201A", "20261201B"}) {
    // The stored form: the fixed part (no follow-up, amount 0, the owner as the rep, the
    // contact's company), sixty empty lines, 128 bytes in all.
    std::string expected = std::string("\x80\x00", 2) + kContact + key + "CAL" +
                           std::string(11, ' ') + std::string(8, '\0') + "JSM" +
                           std::string(11, ' ') + company + std::string(61, '\0');
    EXPECT_EQ(ToHex(Activity(key)), ToHex(expected)) << key;
  }
  EXPECT_EQ(Activity("20261201C"), "");
  EXPECT_EQ(Summary().substr(0, 19), "2026060220261201CAL");
}

TEST_F(ActivityScreenTest, F1ShowsTheScreensHelpOnEveryField) {
  // The date field, the code field of a shown activity, its comment lines.
  for (const char* to_field : {"", "07192026", "07192026<DN><DN><DN><DN>"}) {
    const std::string screens = Run(std::string(to_field) + "<F1><SNAP><ESC><F10><F10>");
    const std::string help = screens.substr(0, screens.find("\n\n"));
    EXPECT_NE(help.find("\n Activity screen  "), std::string::npos) << to_field << help;
  }
}

TEST_F(ActivityScreenTest, AnActivityWithoutACodeIsNotSaved) {
  const std::string screens = Run("12012026<DN><DN><DN><DN>hello<F10><SNAP><ENTER><ESC>Y<F3>");
  // The code comes only from the list: the message says where.
  EXPECT_NE(screens.find("The activity code is empty: press F7 to choose one"), std::string::npos)
      << screens;
  EXPECT_EQ(Activity("20261201A"), "");
}

TEST_F(ActivityScreenTest, CommentTextOnlyOnTheSecondLineIsNotSaved) {
  // No code, nothing on the first line: down to the comments (Down on the follow-up code), a
  // line lower, text, F10.
  Run("12012026<DN><DN><DN><DN><DN>hello<F10><F3>");
  EXPECT_EQ(Activity("20261201A"), "");
}

TEST_F(ActivityScreenTest, DeletingTheLatestActivityRefillsTheSummaryOnLeaving) {
  ASSERT_EQ(Summary().substr(0, 19), "2026060220260719MTG");
  Run("07192026<F2>Y<F3>");
  EXPECT_EQ(Activity("20260719A"), "");
  EXPECT_NE(Activity("20260622A"), "");
  EXPECT_EQ(Summary().substr(0, 19), "2026060220260622EML");
}

TEST_F(ActivityScreenTest, ACommentChangedAloneIsSavedOnMovingToAnotherActivity) {
  // Over the first comment line of 20260719, back to the code field, PgUp to 20260622.
  Run("07192026<DN><DN><DN><DN>Note<HOME><PGUP><F3>");
  EXPECT_NE(Activity("20260719A").find("Note a message with the assistant."), std::string::npos);
}

TEST_F(ActivityScreenTest, CompletingSetsCompletionOnlyWithAFollowUpDate) {
  Load("20261202A", "CAL", std::string(11, ' '));
  Run("12022026<ALTF2>07192026<ALTF2><F3>");
  EXPECT_EQ(Activity("20261202A").substr(46, 11), std::string(11, ' '));
  EXPECT_EQ(Activity("20260719A").substr(46, 11), TodayText() + "JSM");
}

TEST_F(ActivityScreenTest, AnUnknownFollowUpCodeKeepsTheCursor) {
  struct Case {
    std::string follow_up;
    bool stays;
  };
  for (const Case& c : {Case{"20261210ZZZ", true}, Case{"20261210CAL", false}}) {
    SCOPED_TRACE(c.follow_up);
    Load(c.stays ? "20261203A" : "20261204A", "CAL", c.follow_up);
    // Down to the follow-up code, leave it, then F10: cleared unless the cursor stayed.
    const std::string date = c.stays ? "12032026" : "12042026";
    const std::string screen = Run(date + "<DN><DN><DN><DN><F10><SNAP><ESC>Y<F3>");
    const std::string first = screen.substr(0, screen.find("\n\n"));
    EXPECT_EQ(first.find("Not Found") != std::string::npos, c.stays) << first;
    EXPECT_EQ(first.find("12/0") != std::string::npos, c.stays) << first;
  }
}

TEST_F(ActivityScreenTest, PrivateActivitiesAreHiddenFromUsersWhoMayNotChangeTheContact) {
  Load("20261205A", "PRI", std::string(11, ' '));
  struct Case {
    std::vector<std::string> user;
    bool shown;
  };
  // Contact 41 belongs to JSM; level 11 lets others read it but not change it.
  for (const Case& c : {Case{{"--user", "TNG", "--level", "11", "--owner-checks", "on"}, false},
                        Case{{"--user", "JSM", "--level", "11", "--owner-checks", "on"}, true}}) {
    SCOPED_TRACE(c.user[1]);
    const std::string screen = Run("12052026<SNAP><ESC>Y<F3>", c.user);
    const std::string first = screen.substr(0, screen.find("\n\n"));
    EXPECT_EQ(first.find("PRI") != std::string::npos, c.shown) << first;
    EXPECT_EQ(first.find("private activity") != std::string::npos, !c.shown) << first;
  }
}

TEST_F(ActivityScreenTest, TwoUsersAddingActivitiesToOneContactAtOnceBothKeepTheirs) {
  const std::vector<std::string> shared = {"--users", "2"};
  ChildProcess first(Argv(shared), Options("first"));
  ChildProcess second(Argv(shared), Options("second"));
  // Both users have a new activity on the same date on screen, with the same free key, before
  // either saves.
  for (ChildProcess* user : {&first, &second}) user->Write("12012026<F7>A<SNAP>");
  for (const char* out : {"first", "second"}) {
    while (ReadFile(dir_ / out).find("\n\n") == std::string::npos) {
      ASSERT_TRUE(ReadFile(dir_ / (std::string(out) + ".err")).empty());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  for (ChildProcess* user : {&first, &second}) {
    user->Write("<F10><F3>");
    user->CloseInput();
    EXPECT_EQ(user->Wait(), 0);
  }
  EXPECT_NE(Activity("20261201A"), "");
  EXPECT_NE(Activity("20261201B"), "");
}

TEST_F(ActivityScreenTest, UsersSavingNewActivitiesOfOneContactAtOneMomentEachKeepTheirs) {
  // Each has a new activity of the same date and free key on screen; then all save at once.
  const std::vector<std::string> keys = {"20261201A", "20261201B", "20261201C", "20261201D"};
  std::vector<std::unique_ptr<ChildProcess>> users;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    users.push_back(std::make_unique<ChildProcess>(Argv({"--users", "2"}),
                                                   Options("user" + std::to_string(i))));
    users.back()->Write("12012026<F7>A<SNAP>");
  }
  for (const auto& user : users) ASSERT_TRUE(user->WaitForDumps(1)) << user->Errors();
  for (const auto& user : users) user->Write("<F10><F3>");
  for (const auto& user : users) {
    user->CloseInput();
    EXPECT_EQ(user->Wait(), 0) << user->Errors();
  }
  for (const std::string& key : keys) EXPECT_NE(Activity(key), "") << key;
}

}  // namespace
}  // namespace ov::testing
