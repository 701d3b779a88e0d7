// A child process run from a test, with pipes to its standard input and output.

#ifndef OV_TESTS_STORE_CHILD_PROCESS_H_
#define OV_TESTS_STORE_CHILD_PROCESS_H_

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace ov::testing {

class ChildProcess {
 public:
  // Runs `argv[0]` with the arguments and the extra environment ("NAME=value" entries).
  ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env = {}) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[0]), close(in[1]), close(out[0]), close(out[1]);
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_child_ = in[1];
    from_child_ = out[0];
  }
  ~ChildProcess() {
    CloseInput();
    if (from_child_ >= 0) close(from_child_);
    if (pid_ > 0) Wait();
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  void Write(const std::string& text) {
    if (::write(to_child_, text.data(), text.size()) < 0) std::abort();
  }
  void CloseInput() {
    if (to_child_ >= 0) close(to_child_);
    to_child_ = -1;
  }
  // One line of output without its line end; "" at the end of the output.
  std::string ReadLine() {
    std::string line;
    char c;
    while (::read(from_child_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }
  // Everything the child writes from now on until it ends.
  std::string ReadAll() {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(from_child_, buffer, sizeof buffer)) > 0) text.append(buffer, n);
    return text;
  }
  // The exit code; -1 when the child did not end normally.
  int Wait() {
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int to_child_ = -1;
  int from_child_ = -1;
};

}  // namespace ov::testing

#endif  // OV_TESTS_STORE_CHILD_PROCESS_H_
