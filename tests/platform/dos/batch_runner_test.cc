// The batch runner with real programs: the lines the system writes, record data that looks
// like shell syntax passed on as plain arguments, and failures that do not stop the batch.

#include "platform/dos/batch_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace ov::dos {
namespace {

using ov::testing::ReadFile;
using ov::testing::TempDir;
using ov::testing::WriteFile;

class BatchRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "sub/setup");
    // A program of the batch's directory that writes its arguments and its input.
    WriteFile(dir_ / "sub/args", "#!/bin/sh\nfor a; do echo \"[$a]\"; done\ncat\n");
    chmod((dir_ / "sub/args").c_str(), 0755);
  }

  // Runs the batch text from the test directory; "result/exit status" and what it wrote.
  std::string Run(const std::string& batch, std::string* output) {
    WriteFile(dir_ / "RUN.BAT", batch);
    const std::string out = dir_ / "out";
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int status = -1;
    const int result = RunBatchFile(dir_ / "RUN.BAT",
                                    {.output = fd, .error = fd, .directory = dir_.path()}, &status);
    close(fd);
    *output = ReadFile(out);
    return std::to_string(result) + "/" + std::to_string(status);
  }

  TempDir dir_;
};

TEST_F(BatchRunnerTest, RecordDataNeverBecomesShellSyntax) {
  WriteFile(dir_ / "sub/IN.TXT", "from the file\n");
  WriteFile(dir_ / "sub/wp.set", "settings");
  WriteFile(dir_ / "sub/GONE.TXT", "x");
  std::string output;
  EXPECT_EQ(Run("@echo off\r\n"
                "cd sub\r\n"
                "copy wp.set setup\\*.__s <all >NUL\r\n"
                "ARGS O'Brien;touch a|touch b $(touch c) `touch d` \"two  words\" <in.txt\r\n"
                "del gone.txt\r\n"
                "args >NUL\r\n"
                "echo done\r\n",
                &output),
            "0/0");
  EXPECT_EQ(output,
            "[O'Brien;touch]\n[a|touch]\n[b]\n[$(touch]\n[c)]\n[`touch]\n[d`]\n[two  words]\n"
            "from the file\n"
            "done\n");
  EXPECT_EQ(ReadFile(dir_ / "sub/setup/wp.__s"), "settings");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "sub/GONE.TXT"));
  for (const char* planted : {"a", "b", "c", "d"}) {
    EXPECT_FALSE(std::filesystem::exists(dir_ / planted)) << planted;
    EXPECT_FALSE(std::filesystem::exists(dir_ / (std::string("sub/") + planted))) << planted;
  }
}

TEST_F(BatchRunnerTest, LinesShownAndFailuresTold) {
  const struct {
    const char* batch;
    const char* result;
    std::string output;
  } cases[] = {
      // Without "@echo off" each line is shown after the batch's directory.
      {"echo hi\n", "0/0", dir_.path().string() + ">echo hi\nhi\n"},
      // A program that is not there is told, and the batch goes on; the exit status is the
      // last program's.
      {"@echo off\nnosuch-program\ncd nosuch\nsh -c \"exit 4\"\n", "6/-1",
       "Bad command or file name\nInvalid directory - nosuch\n"},
      {"@echo off\nsh -c \"exit 4\"\n", "0/4", ""},
  };
  for (const auto& c : cases) {
    std::string output;
    EXPECT_EQ(Run(c.batch, &output), c.result) << c.batch;
    EXPECT_EQ(output, c.output) << c.batch;
  }
  EXPECT_EQ(RunBatchFile(dir_ / "MISSING.BAT", {}), ENOENT);
}

}  // namespace
}  // namespace ov::dos
