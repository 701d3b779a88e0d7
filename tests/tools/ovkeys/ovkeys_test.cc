// ovkeys in a real terminal under tmux, for each terminal type the console supports.

#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <string>
#include <vector>

#include "testing/tmux_session.h"

namespace {

using ov::testing::TmuxSession;
using ov::testing::WithRestoreCheck;

class OvkeysTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(tmux_.Start(WithRestoreCheck(GetParam(), OVKEYS)));
    ASSERT_TRUE(tmux_.WaitFor("Esc twice in a row ends")) << tmux_.Screen();
  }

  TmuxSession tmux_;
};

TEST_P(OvkeysTest, ShowsTheDecodedKeysAndEscTwiceEnds) {
  tmux_.SendKeys({"F1", "S-F1", "C-F10", "M-F2", "M-x", "NPage", "DC"});
  ASSERT_TRUE(tmux_.WaitFor("0x5300")) << tmux_.Screen();
  std::vector<std::string> rows;
  for (int row = 3; row <= 10; ++row) rows.push_back(tmux_.Row(row));
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "F1         0x3B00",
                      "SHFTF1     0x5400",
                      "CTRLF10    0x6700",
                      "ALTF2      0x6900",
                      "ALTX       0x2D00",
                      "PGDN       0x5100",
                      "DEL        0x5300",
                      "",
                  }))
      << tmux_.Screen();

  tmux_.SendKeys({"Escape", "Escape"});
  ASSERT_TRUE(tmux_.WaitFor("restored")) << tmux_.Screen();
  EXPECT_NE(tmux_.Screen().find("status 0\nixon icanon echo restored"), std::string::npos)
      << tmux_.Screen();
}

TEST_P(OvkeysTest, TerminatedRunRestoresTheTerminal) {
  // The pane runs sh; ovkeys is its only child.
  std::string shell = tmux_.ShellPid();
  std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
  pid_t ovkeys = 0;
  ASSERT_TRUE(children >> ovkeys) << "no child of the pane's shell " << shell;
  ASSERT_EQ(kill(ovkeys, SIGTERM), 0);
  ASSERT_TRUE(tmux_.WaitFor("restored")) << tmux_.Screen();
  EXPECT_NE(tmux_.Screen().find("status 143\nixon icanon echo restored"), std::string::npos)
      << tmux_.Screen();
}

INSTANTIATE_TEST_SUITE_P(Terminals, OvkeysTest,
                         ::testing::Values("xterm-256color", "tmux-256color", "screen", "xterm"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
