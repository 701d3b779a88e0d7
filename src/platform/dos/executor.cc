#include "platform/dos/executor.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>

#include "platform/dos/environment.h"
#include "platform/dos/path.h"

namespace ov::dos {

namespace {

constexpr char kDefaultInterpreter[] = "/bin/sh";

int StartResult(int error) {
  if (error == ENOENT) return kProgramMissing;
  if (error == ENOMEM || error == EAGAIN) return kNoMemory;
  return error;
}

// Moves `fd` to standard descriptor `target` for the exec. Async-signal-safe.
bool Place(int fd, int target) {
  if (fd < 0) return true;
  if (fd == target) return fcntl(fd, F_SETFD, 0) == 0;
  return dup2(fd, target) == target;
}

// Runs in the child between fork and exec: only async-signal-safe calls. Writes the error
// number of what failed to `report` and ends.
[[noreturn]] void BecomeChild(const ChildSpec& spec, char* const* argv, int report) {
  int error = 0;
  if (spec.foreground) {
    // Our own group, made the foreground one. tcsetpgrp from a background group raises
    // SIGTTOU, which must not stop us: it is ignored until the reset below.
    signal(SIGTTOU, SIG_IGN);
    setpgid(0, 0);
    (void)tcsetpgrp(STDIN_FILENO, getpid());
  }
  for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // Descriptors 0-2 first: a given descriptor may itself be 0, 1 or 2 of the program.
  if (!Place(spec.input, 0) || !Place(spec.output, 1) || !Place(spec.error, 2)) error = errno;
  if (error == 0) close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  if (error == 0 && !spec.directory.empty() && chdir(spec.directory.c_str()) != 0) error = errno;
  if (error == 0) {
    if (spec.search_path) {
      execvp(argv[0], argv);
    } else {
      execv(argv[0], argv);
    }
    error = errno;
  }
  ssize_t ignored = write(report, &error, sizeof error);
  (void)ignored;
  _exit(127);
}

}  // namespace

Child::~Child() { (void)Wait(); }

int Child::Start(const ChildSpec& spec) {
  if (spec.argv.empty()) return ENOENT;
  std::vector<char*> argv;
  for (const std::string& arg : spec.argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // The child tells a failed exec through this pipe; a successful exec closes it.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return StartResult(errno);
  foreground_ = spec.foreground && isatty(STDIN_FILENO);
  ChildSpec own = spec;
  own.foreground = foreground_;
  const pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    BecomeChild(own, argv.data(), report[1]);
  }
  const int fork_error = errno;
  close(report[1]);
  if (pid < 0) {
    close(report[0]);
    return StartResult(fork_error);
  }
  pid_ = pid;
  // Both sides set the group, so that it exists whichever runs first.
  if (foreground_) setpgid(pid, pid);
  int error = 0;
  ssize_t n;
  while ((n = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  if (n == static_cast<ssize_t>(sizeof error)) {
    (void)Wait();
    return StartResult(error);
  }
  return kStarted;
}

int Child::Wait() {
  if (pid_ <= 0) return -1;
  int status = 0;
  pid_t ended;
  while ((ended = waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  if (foreground_) {
    // Back to our group; we are in the background until then, so SIGTTOU is held off.
    sigset_t ttou, old;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &old);
    (void)tcsetpgrp(STDIN_FILENO, getpgrp());
    sigprocmask(SIG_SETMASK, &old, nullptr);
    foreground_ = false;
  }
  if (ended < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int RunChild(const ChildSpec& spec, int* exit_status) {
  struct sigaction ignore {
  }, old_int{}, old_quit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);
  Child child;
  const int result = child.Start(spec);
  const int status = child.Wait();
  if (result == kStarted && exit_status != nullptr) *exit_status = status;
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  return result;
}

std::string StartErrorText(int result) {
  if (result == kProgramMissing) return std::strerror(ENOENT);
  if (result == kNoMemory) return std::strerror(ENOMEM);
  return std::strerror(result);
}

std::vector<std::string> ShellCommand(std::string_view command) {
  std::optional<std::string> comspec = GetEnv("COMSPEC");
  const std::string interpreter =
      comspec && !comspec->empty() ? HostPath(*comspec) : kDefaultInterpreter;
  return {interpreter, "-c", std::string(command)};
}

}  // namespace ov::dos
