// A program run from a test as a child process: its standard input is a pipe the test writes
// to; its standard output is either a pipe the test reads (lines as they come) or a file (and
// standard error a file beside it), for screen dumps and messages read after the fact.

#ifndef OV_TESTS_TESTING_CHILD_PROCESS_H_
#define OV_TESTS_TESTING_CHILD_PROCESS_H_

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace ov::testing {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Writes a shell script that a test's program runs as a stand-in; true when it can be run.
inline bool WriteScript(const std::string& path, const std::string& text) {
  WriteFile(path, "#!/bin/sh\n" + text);
  return chmod(path.c_str(), 0755) == 0;
}

struct ChildOptions {
  std::string directory;         // the child's working directory; "" keeps the test's
  std::vector<std::string> env;  // "NAME=value" sets a variable, a bare "NAME" removes it
  // "": standard output is a pipe read with ReadLine and ReadAll, standard error is the
  // test's. Otherwise standard output goes to this file and standard error to it + ".err".
  std::string output_file;
};

class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const ChildOptions& options = {})
      : output_file_(options.output_file) {
    signal(SIGPIPE, SIG_IGN);  // a child that has ended must not end the test
    int in[2], out[2] = {-1, -1};
    if (pipe(in) != 0 || (output_file_.empty() && pipe(out) != 0)) std::abort();
    // Emptied before the child starts, so what a run before left there never reads as this
    // run's output.
    if (!output_file_.empty()) WriteFile(output_file_, "");
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      if (output_file_.empty()) {
        dup2(out[1], 1);
      } else {
        dup2(open(output_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
        dup2(open((output_file_ + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
      }
      for (int fd : {in[0], in[1], out[0], out[1]}) {
        if (fd > 2) close(fd);
      }
      if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
      for (const std::string& e : options.env) {
        std::size_t equals = e.find('=');
        if (equals == std::string::npos) {
          unsetenv(e.c_str());
        } else {
          setenv(e.substr(0, equals).c_str(), e.c_str() + equals + 1, 1);
        }
      }
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    close(in[0]);
    input_ = in[1];
    if (output_file_.empty()) {
      close(out[1]);
      output_ = out[0];
    }
  }
  ~ChildProcess() {
    CloseInput();
    if (output_ >= 0) close(output_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Input for a child that has ended is lost.
  void Write(const std::string& text) { (void)!::write(input_, text.data(), text.size()); }
  void CloseInput() {
    if (input_ >= 0) close(input_);
    input_ = -1;
  }
  void Signal(int signal_number) { kill(pid_, signal_number); }

  // The exit code, 128 + the signal when a signal ended it, -1 when it did not end within
  // the time limit (it is killed then).
  int Wait(int seconds = 60) {
    if (pid_ <= 0) return code_;
    for (int waited = 0; waited < seconds * 1000; ++waited) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return code_;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return code_ = -1;
  }

  // Output through the pipe: one line without its line end ("" at the end of the output),
  // or everything from now until the child ends.
  std::string ReadLine() {
    std::string line;
    char c;
    while (::read(output_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }
  std::string ReadAll() {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(output_, buffer, sizeof buffer)) > 0) text.append(buffer, n);
    return text;
  }

  // Output through the files.
  std::string Output() const { return ReadFile(output_file_); }
  std::string Errors() const { return ReadFile(output_file_ + ".err"); }

  // The screen dumps in the output file so far, each 25 lines of text (a dump ends with an
  // empty line).
  std::vector<std::string> Dumps() const {
    std::vector<std::string> dumps;
    const std::string text = Output();
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\n\n", start)) != std::string::npos; start = end + 2) {
      dumps.push_back(text.substr(start, end + 1 - start));
    }
    return dumps;
  }
  // Waits until the output file holds `count` screen dumps; false when it does not within
  // the time limit.
  bool WaitForDumps(int count, int seconds = 60) {
    for (int waited = 0; waited < seconds * 1000; ++waited) {
      if (Dumps().size() >= static_cast<std::size_t>(count)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

 private:
  std::string output_file_;
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int code_ = -1;
};

// Runs a program to its end with `input` as its whole standard input; the exit code.
inline int RunProgram(const std::vector<std::string>& argv, const ChildOptions& options,
                      const std::string& input = "") {
  ChildProcess child(argv, options);
  child.Write(input);
  child.CloseInput();
  return child.Wait();
}

}  // namespace ov::testing

#endif  // OV_TESTS_TESTING_CHILD_PROCESS_H_
