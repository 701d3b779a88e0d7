// The demo installation made by ovsetup, started through ov and ended again: headless, and in
// a real terminal under tmux.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/console/console.h"
#include "testing/programs.h"
#include "testing/temp_dir.h"

namespace ov::testing {
namespace {

namespace fs = std::filesystem;

class DemoTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(MakeDemo(Sys()), 0); }

  std::string Sys() const { return dir_ / "demo"; }

  int OvHeadless(const std::string& keys) {
    return RunProgram(
        {OvPath(), "--system", Sys(), "--task", "DAILY"},
        {dir_.path().string(), {"OV_CONSOLE=headless", "OV_SCREEN_DUMP="}, dir_ / "out"}, keys);
  }

  TempDir dir_;
};

bool ShowsFrame(const std::string& screen) {
  return screen.find("┌────") != std::string::npos && screen.find("└────") != std::string::npos &&
         screen.find("DAILY") != std::string::npos &&
         screen.find("Database: SALES") != std::string::npos &&
         screen.find("Demo Sales Company") != std::string::npos;
}

TEST_F(DemoTest, StartsAndEndsHeadless) {
  EXPECT_EQ(OvHeadless("<SNAP><ESC>"), 0) << ReadFile(dir_ / "out.err");
  const std::string screen = ReadFile(dir_ / "out");
  EXPECT_TRUE(ShowsFrame(screen)) << screen;
  EXPECT_EQ(ReadFile(dir_ / "out.err"), "");
}

TEST_F(DemoTest, EndOfInputEndsCleanly) {
  EXPECT_EQ(OvHeadless(""), console::kExitInputExhausted);
  EXPECT_TRUE(ShowsFrame(ReadFile(dir_ / "out")));  // the last screen is dumped
  EXPECT_EQ(ReadFile(dir_ / "out.err"), "");
}

// tmux on its own server socket, removed again when the test ends.
class Tmux {
 public:
  explicit Tmux(const TempDir& dir)
      : dir_(dir),
        socket_("ov-e2e-" + std::to_string(getpid()) + "-" + dir.path().filename().string()) {}
  ~Tmux() { (void)Run({"kill-server"}); }

  int Run(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"/usr/bin/env", "tmux", "-L", socket_};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, {dir_.path().string(), {}, dir_ / "tmux.out"});
  }
  std::string Capture() {
    (void)Run({"capture-pane", "-p", "-t", "main"});
    return ReadFile(dir_ / "tmux.out");
  }
  // Waits until the pane shows `text` (or, with `present` false, no longer shows it).
  bool WaitFor(const std::string& text, bool present = true) {
    for (int i = 0; i < 2000; ++i) {
      if ((Capture().find(text) != std::string::npos) == present) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

 private:
  const TempDir& dir_;
  std::string socket_;
};

TEST_F(DemoTest, RunsInARealTerminal) {
  Tmux tmux(dir_);
  if (tmux.Run({"-V"}) != 0) GTEST_SKIP() << "tmux is not installed";
  const std::string rc = dir_ / "rc";
  const std::string command = "env -u OV_CONSOLE -u OV_SCREEN_DUMP LANG=C.UTF-8 " + OvPath() +
                              " --system " + Sys() + " --task DAILY; echo $? > " + rc +
                              "; sleep 60";
  ASSERT_EQ(tmux.Run({"new-session", "-d", "-s", "main", "-x", "80", "-y", "25", command}), 0);

  ASSERT_TRUE(tmux.WaitFor("Demo Sales Company")) << tmux.Capture();
  const std::string screen = tmux.Capture();
  EXPECT_TRUE(ShowsFrame(screen)) << screen;

  // Ctrl-C asks; any key but Y goes on.
  ASSERT_EQ(tmux.Run({"send-keys", "-t", "main", "C-c"}), 0);
  ASSERT_TRUE(tmux.WaitFor("Leave the program?")) << tmux.Capture();
  ASSERT_EQ(tmux.Run({"send-keys", "-t", "main", "n"}), 0);
  ASSERT_TRUE(tmux.WaitFor("Leave the program?", false)) << tmux.Capture();
  EXPECT_FALSE(fs::exists(rc));

  ASSERT_EQ(tmux.Run({"send-keys", "-t", "main", "Escape"}), 0);
  for (int i = 0; i < 2000 && ReadFile(rc).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(ReadFile(rc), "0\n");
}

}  // namespace
}  // namespace ov::testing
