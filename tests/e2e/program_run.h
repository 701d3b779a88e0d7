// Running the built programs from tests: a child process in a chosen directory with extra
// environment, keys written to its standard input through a pipe, standard output and error
// kept in files, and helpers for the installation the programs run on.

#ifndef OV_TESTS_E2E_PROGRAM_RUN_H_
#define OV_TESTS_E2E_PROGRAM_RUN_H_

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace ov::testing {

// The built programs.
inline std::string OvMainPath() { return OV_BINARY_DIR "/src/startup/ovmain"; }
inline std::string OvPath() { return OV_BINARY_DIR "/tools/ov/ov"; }
inline std::string OvSetupPath() { return OV_BINARY_DIR "/tools/ovsetup/ovsetup"; }

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

class Program {
 public:
  // Starts argv[0] in `directory` with the extra environment ("NAME=value"); its standard
  // output goes to `output_file`, its standard error to `output_file` + ".err".
  Program(const std::vector<std::string>& argv, const std::string& directory,
          const std::vector<std::string>& env, const std::string& output_file)
      : output_file_(output_file) {
    signal(SIGPIPE, SIG_IGN);  // a child that has ended must not end the test
    int in[2];
    if (pipe(in) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      close(in[0]);
      close(in[1]);
      int out = open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int err = open((output_file + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, 1);
      dup2(err, 2);
      if (chdir(directory.c_str()) != 0) _exit(126);
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    close(in[0]);
    input_ = in[1];
  }
  ~Program() {
    CloseInput();
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Keys for a child that has ended are lost.
  void Write(const std::string& keys) { (void)!::write(input_, keys.data(), keys.size()); }
  void CloseInput() {
    if (input_ >= 0) close(input_);
    input_ = -1;
  }
  void Signal(int signal_number) { kill(pid_, signal_number); }

  // The exit code, 128 + the signal when a signal ended it, -1 when it did not end within
  // the time limit (it is killed then).
  int Wait(int seconds = 60) {
    if (pid_ <= 0) return code_;
    for (int waited = 0; waited < seconds * 100; ++waited) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return code_;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return code_ = -1;
  }

  // Waits until the standard output holds `count` screen dumps (each ends with an empty
  // line); false when it does not within the time limit.
  bool WaitForDumps(int count, int seconds = 60) {
    for (int waited = 0; waited < seconds * 100; ++waited) {
      if (Dumps().size() >= static_cast<std::size_t>(count)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // The screen dumps written so far, each 25 lines of text.
  std::vector<std::string> Dumps() const {
    std::vector<std::string> dumps;
    const std::string text = ReadFile(output_file_);
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\n\n", start)) != std::string::npos; start = end + 2) {
      dumps.push_back(text.substr(start, end + 1 - start));
    }
    return dumps;
  }
  std::string Output() const { return ReadFile(output_file_); }
  std::string Errors() const { return ReadFile(output_file_ + ".err"); }

 private:
  std::string output_file_;
  pid_t pid_ = -1;
  int input_ = -1;
  int code_ = -1;
};

// Runs a program to its end with `keys` as its whole standard input; the exit code.
inline int RunProgram(const std::vector<std::string>& argv, const std::string& directory,
                      const std::vector<std::string>& env, const std::string& output_file,
                      const std::string& keys = "") {
  Program program(argv, directory, env, output_file);
  program.Write(keys);
  program.CloseInput();
  return program.Wait();
}

// Makes the demo installation in `directory` with ovsetup; its exit code.
inline int MakeDemo(const std::string& directory) {
  const std::string log = directory + ".setup";
  return RunProgram({OvSetupPath(), "--demo", directory}, "/", {}, log);
}

}  // namespace ov::testing

#endif  // OV_TESTS_E2E_PROGRAM_RUN_H_
