// Runs a small program on the headless console as a real child process: keys from a script
// on standard input, screens to the dump stream, exit code 3 when the script runs out.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "testing/temp_dir.h"

namespace ov::console {
namespace {

struct Environment {
  const char* name;
  std::optional<std::string> value;  // nullopt: unset
};

// Runs the child with standard input, output and error on files; returns its exit code.
int RunChild(const std::string& input, const std::string& output, const std::string& errors,
             const std::vector<Environment>& environment) {
  pid_t pid = fork();
  if (pid == 0) {
    for (const Environment& e : environment) {
      if (e.value) {
        setenv(e.name, e.value->c_str(), 1);
      } else {
        unsetenv(e.name);
      }
    }
    int in = open(input.c_str(), O_RDONLY);
    int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(120);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execl(CONSOLE_CHILD, CONSOLE_CHILD, static_cast<char*>(nullptr));
    _exit(121);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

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

class HeadlessTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) { return dir_ / name; }
  testing::TempDir dir_;
};

TEST_F(HeadlessTest, ScriptDrivesTheScreenAndTheEndOfInputEndsTheRun) {
  WriteFile(Path("keys"), "a<F1>\n<snap><SHFTF10><altx><NOSUCHKEY>é€<CTRLEND><SNAP><ENTER>");
  WriteFile(Path("dump"), "left over from an earlier run\n");
  int exit_code = RunChild(Path("keys"), Path("out"), Path("err"),
                           {{"OV_CONSOLE", "headless"}, {"OV_SCREEN_DUMP", Path("dump")}});
  EXPECT_EQ(exit_code, kExitInputExhausted);
  std::string expected =
      Dump(Frame({"a 0061", "F1 3B00"})) +
      Dump(Frame({"a 0061", "F1 3B00", "SHFTF10 5D00", "ALTX 2D00", "é 0082", "CTRLEND 7500"})) +
      Dump(Frame({"a 0061", "F1 3B00", "SHFTF10 5D00", "ALTX 2D00", "é 0082", "CTRLEND 7500",
                  "ENTER 000D", "input exhausted"}));
  EXPECT_EQ(ReadFile(Path("dump")), expected);
  EXPECT_EQ(ReadFile(Path("out")), "");
  EXPECT_EQ(ReadFile(Path("err")), "");
}

TEST_F(HeadlessTest, PipedRunWithoutSettingsIsHeadlessAndDumpsToStandardOutput) {
  WriteFile(Path("keys"), "");
  int exit_code = RunChild(Path("keys"), Path("out"), Path("err"),
                           {{"OV_CONSOLE", std::nullopt}, {"OV_SCREEN_DUMP", std::nullopt}});
  EXPECT_EQ(exit_code, kExitInputExhausted);
  EXPECT_EQ(ReadFile(Path("out")), Dump(Frame({"input exhausted"})));
}

TEST_F(HeadlessTest, UnknownBackendIsRefused) {
  WriteFile(Path("keys"), "");
  int exit_code = RunChild(Path("keys"), Path("out"), Path("err"), {{"OV_CONSOLE", "gui"}});
  EXPECT_EQ(exit_code, 2);
  EXPECT_EQ(ReadFile(Path("err")),
            "OV_CONSOLE must be \"terminal\" or \"headless\", not \"gui\"\n");
  EXPECT_EQ(ReadFile(Path("out")), "");
}

}  // namespace
}  // namespace ov::console
