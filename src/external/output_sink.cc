#include "external/output_sink.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/environment.h"
#include "platform/dos/regular_file.h"

namespace ov::external {

namespace {

constexpr int kMessageNotSelected = 41;
constexpr int kMessageOutOfPaper = 42;
constexpr int kMessageIoError = 43;

}  // namespace

std::string PortDestination(int port) {
  const std::string name = "OV_LPT" + std::to_string(port);
  std::optional<std::string> value = dos::GetEnv(name);
  if (value && !value->empty()) return *value;
  return "/dev/lp" + std::to_string(port - 1);
}

bool OutputSink::OpenPort(int port) {
  (void)Close();
  const std::string destination = PortDestination(port);
  if (destination[0] != '|') {
    fd_ = open(destination.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOCTTY | O_CLOEXEC, 0666);
    return fd_ >= 0;
  }
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return false;
  // What the command says would run over the full-screen display; its exit status tells.
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  child_ = std::make_unique<dos::Child>();
  const int started = child_->Start({.argv = {"/bin/sh", "-c", destination.substr(1)},
                                     .input = pipe_fds[0],
                                     .output = null,
                                     .error = null});
  close(pipe_fds[0]);
  if (null >= 0) close(null);
  if (started != dos::kStarted) {
    child_.reset();
    close(pipe_fds[1]);
    return false;
  }
  fd_ = pipe_fds[1];
  return true;
}

bool OutputSink::OpenFile(const std::string& host_path, bool append) {
  (void)Close();
  fd_ = dos::OpenFileToWrite(host_path, O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC));
  return fd_ >= 0;
}

bool OutputSink::CreateNew(const std::string& host_path) {
  (void)Close();
  fd_ = dos::OpenFileToWrite(host_path, O_WRONLY | O_CREAT | O_EXCL);
  return fd_ >= 0;
}

bool OutputSink::Write(std::string_view bytes) {
  if (fd_ < 0) return false;
  // A command that has ended must fail the write, not end the program.
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old);
  bool ok = true;
  while (!bytes.empty()) {
    const ssize_t n = write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  sigaction(SIGPIPE, &old, nullptr);
  return ok;
}

bool OutputSink::Close() {
  bool ok = true;
  if (fd_ >= 0 && close(fd_) != 0) ok = false;
  fd_ = -1;
  if (child_) {
    ok = child_->Wait() == 0 && ok;
    child_.reset();
  }
  return ok;
}

int PortProblem(int port) {
  const std::string destination = PortDestination(port);
  if (destination[0] == '|') return 0;
  const int fd = open(destination.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return 0;
  int status = 0;
  const bool reported = ioctl(fd, LPGETSTATUS, &status) == 0;
  close(fd);
  return reported ? PortStatusProblem(status) : 0;
}

int PortStatusProblem(int status) {
  if ((status & LP_PSELECD) == 0) return kMessageNotSelected;
  if ((status & LP_POUTPA) != 0) return kMessageOutOfPaper;
  if ((status & LP_PERRORP) == 0) return kMessageIoError;
  return 0;
}

}  // namespace ov::external
