// The child executor with real child processes: start results, exit statuses, what the child
// inherits (signals, mask, descriptors, directory) and Ctrl-C sent to the whole group.

#include "platform/dos/executor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace ov::dos {
namespace {

using ov::testing::ReadFile;
using ov::testing::TempDir;
using ov::testing::WriteFile;

class ExecutorTest : public ::testing::Test {
 protected:
  // Runs the shell command with its output and errors in a file; "start result/exit status:
  // output".
  std::string Run(const std::string& command, const std::string& directory = "") {
    const std::string out = dir_ / "out";
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int status = -1;
    const int result =
        RunChild({.argv = ShellCommand(command), .output = fd, .error = fd, .directory = directory},
                 &status);
    close(fd);
    return std::to_string(result) + "/" + std::to_string(status) + ": " + ReadFile(out);
  }

  TempDir dir_;
};

TEST_F(ExecutorTest, StartResultsAndExitStatuses) {
  WriteFile(dir_ / "plain", "not a program\n");
  const struct {
    std::vector<std::string> argv;
    int result;
    int status;
  } cases[] = {
      {{"/bin/sh", "-c", "exit 3"}, kStarted, 3},
      {{"/bin/sh", "-c", "kill -TERM $$"}, kStarted, 128 + SIGTERM},
      {{dir_ / "missing"}, kProgramMissing, -1},
      {{dir_ / "plain"}, EACCES, -1},
      // A bare name is not looked up on PATH unless asked to be.
      {{"true"}, kProgramMissing, -1},
  };
  for (const auto& c : cases) {
    int status = -1;
    EXPECT_EQ(RunChild({.argv = c.argv}, &status), c.result) << c.argv[0];
    EXPECT_EQ(status, c.status) << c.argv[0];
  }
  int status = -1;
  EXPECT_EQ(RunChild({.argv = {"true"}, .search_path = true}, &status), kStarted);
  EXPECT_EQ(status, 0);
}

TEST_F(ExecutorTest, OutputAndWorkingDirectory) {
  EXPECT_EQ(Run("echo hello; echo oops >&2"), "0/0: hello\noops\n");
  EXPECT_EQ(Run("pwd", dir_.path().string()), "0/0: " + dir_.path().string() + "\n");
}

TEST_F(ExecutorTest, TheInterpreterIsComspecOrTheShell) {
  const char* kept = getenv("COMSPEC");
  const std::string before = kept ? kept : "";
  setenv("COMSPEC", "", 1);
  EXPECT_EQ(ShellCommand("dir")[0], "/bin/sh");
  setenv("COMSPEC", (dir_ / "nosuch").c_str(), 1);
  EXPECT_EQ(Run("echo hi"), "6/-1: ");
  if (kept) {
    setenv("COMSPEC", before.c_str(), 1);
  } else {
    unsetenv("COMSPEC");
  }
}

// Ignored or blocked signals of the program, and its descriptors without close-on-exec, do
// not reach the child.
TEST_F(ExecutorTest, TheChildStartsClean) {
  const int open_fd = open("/dev/null", O_RDONLY);  // no O_CLOEXEC
  ASSERT_GE(open_fd, 3);
  signal(SIGHUP, SIG_IGN);
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGUSR1);
  sigprocmask(SIG_BLOCK, &block, &old);

  EXPECT_EQ(Run("test -e /proc/self/fd/" + std::to_string(open_fd) + " && echo inherited"),
            "0/1: ");
  EXPECT_EQ(Run("kill -HUP $$; echo survived"), "0/" + std::to_string(128 + SIGHUP) + ": ");
  EXPECT_EQ(Run("kill -USR1 $$; echo survived"), "0/" + std::to_string(128 + SIGUSR1) + ": ");

  sigprocmask(SIG_SETMASK, &old, nullptr);
  signal(SIGHUP, SIG_DFL);
  close(open_fd);
}

// Ctrl-C at a terminal goes to the whole foreground group: the child ends, the program waits
// on and goes on. The program here is a process of the test's in a group of its own, which
// exits with the child's status when it survives.
TEST_F(ExecutorTest, InterruptEndsTheChildNotTheProgram) {
  for (int signal_number : {SIGINT, SIGQUIT}) {
    const pid_t program = fork();
    if (program == 0) {
      setpgid(0, 0);
      int status = -1;
      const std::string command = "kill -" + std::to_string(signal_number) + " 0; echo survived";
      (void)RunChild({.argv = ShellCommand(command)}, &status);
      // The program's own handling is back afterwards.
      struct sigaction now {};
      sigaction(signal_number, nullptr, &now);
      _exit(now.sa_handler == SIG_DFL ? status - 128 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(program, &status, 0), program);
    ASSERT_TRUE(WIFEXITED(status)) << "the program ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), signal_number);
  }
}

}  // namespace
}  // namespace ov::dos
