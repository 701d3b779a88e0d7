// Runs a small program on the headless console as a real child process: keys from a script
// on standard input, screens to the dump stream, exit code 3 when the script runs out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/console.h"
#include "testing/child_process.h"
#include "testing/programs.h"
#include "testing/temp_dir.h"

namespace ov::console {
namespace {

// A dump: the given lines padded to 80 characters, blank lines to 25, and the empty line.
std::string Dump(const std::vector<std::string>& lines) {
  std::string text;
  for (int row = 0; row < kRows; ++row) {
    std::string line = row < static_cast<int>(lines.size()) ? lines[row] : "";
    int characters = 0;
    for (unsigned char c : line) characters += (c & 0xC0) != 0x80;
    text += line + std::string(kColumns - characters, ' ') + "\n";
  }
  return text + "\n";
}

const std::vector<std::string> kFrame = {"┌──────┐", "│ keys │", "└──────┘"};

std::vector<std::string> Frame(std::vector<std::string> lines) {
  for (std::string& line : lines) line = "  " + line;
  lines.insert(lines.begin(), kFrame.begin(), kFrame.end());
  return lines;
}

using ov::testing::ReadFile;

class HeadlessTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) { return dir_ / name; }
  // Runs the console program with `keys` on its standard input; its exit code.
  int Run(const std::string& keys, const std::vector<std::string>& env,
          const std::vector<std::string>& args = {}) {
    std::vector<std::string> argv = {ov::testing::ScreenChildPath(), "--screen", "console"};
    argv.insert(argv.end(), args.begin(), args.end());
    return ov::testing::RunProgram(argv, {"", env, Path("out")}, keys);
  }
  testing::TempDir dir_;
};

TEST_F(HeadlessTest, ScriptDrivesTheScreenAndTheEndOfInputEndsTheRun) {
  ov::testing::WriteFile(Path("dump"), "left over from an earlier run\n");
  int exit_code = Run("a<F1>\n<snap><SHFTF10><altx><NOSUCHKEY>é€<CTRLEND><SNAP><ENTER>",
                      {"OV_CONSOLE=headless", "OV_SCREEN_DUMP=" + Path("dump")});
  EXPECT_EQ(exit_code, kExitInputExhausted);
  std::string expected =
      Dump(Frame({"a 0061", "F1 3B00"})) +
      Dump(Frame({"a 0061", "F1 3B00", "SHFTF10 5D00", "ALTX 2D00", "é 0082", "CTRLEND 7500"})) +
      Dump(Frame({"a 0061", "F1 3B00", "SHFTF10 5D00", "ALTX 2D00", "é 0082", "CTRLEND 7500",
                  "ENTER 000D", "input exhausted"}));
  EXPECT_EQ(ReadFile(Path("dump")), expected);
  EXPECT_EQ(ReadFile(Path("out")), "");
  EXPECT_EQ(ReadFile(Path("out.err")), "");
}

TEST_F(HeadlessTest, PipedRunWithoutSettingsIsHeadlessAndDumpsToStandardOutput) {
  int exit_code = Run("", {"OV_CONSOLE", "OV_SCREEN_DUMP"});
  EXPECT_EQ(exit_code, kExitInputExhausted);
  EXPECT_EQ(ReadFile(Path("out")), Dump(Frame({"input exhausted"})));
}

// Looking for a key (as work does between its records) answers "no key" at the end of the
// input; only waiting for one ends the run.
TEST_F(HeadlessTest, LookingForAKeyDoesNotEndTheRun) {
  EXPECT_EQ(Run("", {"OV_CONSOLE=headless", "OV_SCREEN_DUMP="}, {"--work"}), kExitInputExhausted);
  EXPECT_EQ(ReadFile(Path("out")), Dump(Frame({"work done", "input exhausted"})));
  EXPECT_EQ(Run("x", {"OV_CONSOLE=headless", "OV_SCREEN_DUMP="}, {"--work"}), kExitInputExhausted);
  EXPECT_EQ(ReadFile(Path("out")),
            Dump(Frame({"work stopped by a key", "x 0078", "input exhausted"})));
}

TEST_F(HeadlessTest, UnknownBackendIsRefused) {
  int exit_code = Run("", {"OV_CONSOLE=gui"});
  EXPECT_EQ(exit_code, 2);
  EXPECT_EQ(ReadFile(Path("out.err")),
            "OV_CONSOLE must be \"terminal\" or \"headless\", not \"gui\"\n");
  EXPECT_EQ(ReadFile(Path("out")), "");
}

}  // namespace
}  // namespace ov::console
