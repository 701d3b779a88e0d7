// The terminal backend in a real terminal under tmux: colours and NO_COLOR, control keys,
// Ctrl-C, ASCII frames in a locale that is not UTF-8, a terminal too small for the screen,
// keys typed before the program started.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/programs.h"
#include "testing/temp_dir.h"
#include "testing/tmux_session.h"

namespace {

using ov::testing::CellColours;
using ov::testing::TmuxSession;
using ov::testing::WithRestoreCheck;

// The console program, as a command line.
std::string ConsoleChild() { return ov::testing::ScreenChildPath() + " --screen console"; }

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  }

  // The colours of the child's sample row (attributes 07 1F 4E 9A 70 08 01 0C F0), with
  // NO_COLOR as `no_color` sets it for env(1).
  std::vector<std::string> SampleColours(const std::string& term,
                                         const std::string& no_color = "-u NO_COLOR") {
    TmuxSession tmux;
    EXPECT_TRUE(tmux.Start(
        WithRestoreCheck(term, "env " + no_color + " " + ConsoleChild() + " --colours")));
    EXPECT_TRUE(tmux.WaitFor("keys")) << tmux.Screen();
    return CellColours(tmux.Screen(/*with_escapes=*/true), 24);
  }
};

TEST_F(TerminalTest, AttributesGiveSixteenColoursAndBlinkAsBrightBackground) {
  EXPECT_EQ(SampleColours("xterm-256color"),
            (std::vector<std::string>{"7/0", "15/4", "11/1", "10/12", "0/7", "8/0", "4/0", "9/0",
                                      "0/15"}));
}

TEST_F(TerminalTest, WithEightColoursBrightIsBoldAndBlinkBlinks) {
  EXPECT_EQ(SampleColours("xterm"),
            (std::vector<std::string>{"7/0", "7/4+bold", "3/1+bold", "2/4+bold+blink", "0/7",
                                      "0/0+bold", "4/0", "1/0+bold", "0/7+blink"}));
}

TEST_F(TerminalTest, NoColorShowsTheAttributesAsAMonochromeDisplayDoes) {
  // Set, even to nothing: bright is bold, light grey behind is reverse, blue is underlined.
  EXPECT_EQ(SampleColours("xterm-256color", "NO_COLOR="),
            (std::vector<std::string>{"-1/-1", "-1/-1+bold", "-1/-1+bold", "-1/-1+bold+blink",
                                      "-1/-1+reverse", "-1/-1+bold", "-1/-1+underline",
                                      "-1/-1+bold", "-1/-1+blink+reverse"}));
}

TEST_F(TerminalTest, LocaleWithoutUtf8GetsAsciiFrames) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(WithRestoreCheck("xterm-256color", "env LC_ALL=C " + ConsoleChild())));
  ASSERT_TRUE(tmux.WaitFor("keys")) << tmux.Screen();
  EXPECT_EQ(tmux.Row(0), "+------+") << tmux.Screen();
  EXPECT_EQ(tmux.Row(1), "| keys |") << tmux.Screen();
  EXPECT_EQ(tmux.Row(2), "+------+") << tmux.Screen();
}

TEST_F(TerminalTest, SmallTerminalShowsTheSizeNeededAndKeepsWhatIsTyped) {
  const std::string too_small = "The terminal is 60 x 20; the program needs 80 x 25.";
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(WithRestoreCheck("xterm-256color", ConsoleChild()), 60, 20));
  ASSERT_TRUE(tmux.WaitFor("needs 80 x 25")) << tmux.Screen();
  EXPECT_EQ(tmux.Row(0), too_small) << tmux.Screen();
  tmux.SendKeys({"a", "b"});
  // Time for the keys to reach the program while the terminal is small; they must wait.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(tmux.Row(0), too_small) << tmux.Screen();
  EXPECT_EQ(tmux.Row(1), "") << tmux.Screen();

  ASSERT_TRUE(tmux.Resize(80, 25));
  ASSERT_TRUE(tmux.WaitFor("b 0062")) << tmux.Screen();
  EXPECT_EQ(tmux.Row(3), "  a 0061") << tmux.Screen();
  EXPECT_EQ(tmux.Row(4), "  b 0062") << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("needs"), std::string::npos) << tmux.Screen();

  // Made too small again and large again, the screen comes back as it was.
  ASSERT_TRUE(tmux.Resize(79, 25));
  ASSERT_TRUE(tmux.WaitFor("79 x 25")) << tmux.Screen();
  ASSERT_TRUE(tmux.Resize(80, 25));
  ASSERT_TRUE(tmux.WaitFor("b 0062")) << tmux.Screen();
  EXPECT_EQ(tmux.Row(3), "  a 0061") << tmux.Screen();
}

TEST_F(TerminalTest, ControlKeysArriveAsCodesAndCtrlCInterrupts) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(WithRestoreCheck("xterm-256color", ConsoleChild())));
  ASSERT_TRUE(tmux.WaitFor("keys")) << tmux.Screen();
  // Flow control, suspend and quit are keys here; Ctrl-\ has no code and is dropped.
  tmux.SendKeys({"C-s", "C-q", "C-z", "C-\\", "C-a", "C-j", "C-m", "BSpace", "C-h", "Tab"});
  ASSERT_TRUE(tmux.WaitFor("TAB 0009")) << tmux.Screen();
  std::vector<std::string> rows;
  for (int row = 3; row <= 12; ++row) rows.push_back(tmux.Row(row));
  EXPECT_EQ(rows, (std::vector<std::string>{"  CTRLS 0013", "  CTRLQ 0011", "  CTRLZ 001A",
                                            "  CTRLA 0001", "  CTRLJ 000A", "  ENTER 000D",
                                            "  BKS 0008", "  BKS 0008", "  TAB 0009", ""}))
      << tmux.Screen();
  // A program without a Ctrl-C handler of its own is interrupted, and the terminal is back.
  tmux.SendKeys({"C-c"});
  ASSERT_TRUE(tmux.WaitFor("restored")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("status 130\nixon icanon echo restored"), std::string::npos)
      << tmux.Screen();
}

// Keys typed while the terminal was still in its own modes wait there for the program and
// arrive as typed: the Enter that the terminal turned into a line feed is Enter again.
TEST_F(TerminalTest, KeysTypedBeforeTheProgramStartsArriveAsTyped) {
  ov::testing::TempDir dir;
  const std::string go = dir / "go";
  ASSERT_EQ(mkfifo(go.c_str(), 0600), 0);
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start("echo ready; read start <" + go + "; " +
                         WithRestoreCheck("xterm-256color", ConsoleChild())));
  ASSERT_TRUE(tmux.WaitFor("ready")) << tmux.Screen();
  tmux.SendKeys({"4", "1", "Enter", "F9"});
  ASSERT_TRUE(tmux.WaitFor("^[[20~")) << tmux.Screen();  // echoed: the terminal holds them
  std::ofstream(go) << "go\n";
  ASSERT_TRUE(tmux.WaitFor("F9 4300")) << tmux.Screen();
  std::vector<std::string> rows;
  for (int row = 3; row <= 7; ++row) rows.push_back(tmux.Row(row));
  EXPECT_EQ(rows,
            (std::vector<std::string>{"  4 0034", "  1 0031", "  ENTER 000D", "  F9 4300", ""}))
      << tmux.Screen();
  tmux.SendKeys({"C-c"});
  EXPECT_TRUE(tmux.WaitFor("restored")) << tmux.Screen();
}

}  // namespace
