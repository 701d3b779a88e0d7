// The one way the system starts another program: a child process from an argument vector,
// never through a shell unless the job is a shell command (ShellCommand below).
//
// The child gets the default action for every signal and an empty signal mask; it inherits no
// descriptor of the program but its standard input, output and error (every other one is
// marked close-on-exec in the child before it starts), so the record files and their locks stay
// the program's alone. With `foreground` the child runs in a process group of its own that
// becomes the terminal's foreground group, so Ctrl-C and Ctrl-\ typed meanwhile reach the child
// only; the program takes the terminal back when the child has ended.

#ifndef OV_PLATFORM_DOS_EXECUTOR_H_
#define OV_PLATFORM_DOS_EXECUTOR_H_

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace ov::dos {

// Start results (what a failed start is reported as).
constexpr int kStarted = 0;
constexpr int kProgramMissing = 6;  // the program (or command interpreter) file was not found
constexpr int kNoMemory = 19;       // no memory or no process slot to start it
// Any other non-zero result is the host's error number of the failed start.

struct ChildSpec {
  // argv[0] is the program: a path, taken as it is, unless `search_path` looks a bare name up
  // on PATH (only for a program the site names by its name, such as a mail command).
  std::vector<std::string> argv = {};
  bool search_path = false;
  // Standard input, output and error of the child: a descriptor of the program's, or -1 to
  // pass the program's own on.
  int input = -1;
  int output = -1;
  int error = -1;
  // The child's working directory (a host path); empty keeps the program's.
  std::string directory = {};
  // Hand the terminal on standard input to the child for its run (see above).
  bool foreground = false;
};

// A started child. Waits for it when it goes without Wait() having been called.
class Child {
 public:
  Child() = default;
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Starts the program. kStarted, or why it could not start (the start results above); the
  // failure of the program's own exec is among them, told by the child before it ends.
  // REQUIRES: no child started yet on this object.
  int Start(const ChildSpec& spec);

  // Waits for the child to end (retried when a signal interrupts the wait) and gives the
  // terminal back to the program when the child had it. Returns its exit status, or 128 + the
  // number of the signal that ended it. -1 when no child was started.
  int Wait();

  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
  bool foreground_ = false;
};

// Starts the program and waits for it, with SIGINT and SIGQUIT ignored by the program
// meanwhile (as system(3) does), so that Ctrl-C ends the child, never the program. Returns
// the start result; on kStarted, *exit_status (when given) is what Child::Wait returned.
int RunChild(const ChildSpec& spec, int* exit_status = nullptr);

// What a start result says, for messages: the host's text of the error behind it.
std::string StartErrorText(int result);

// The argument vector that runs `command` through the command interpreter: COMSPEC's value
// (a host path; /bin/sh when COMSPEC is unset or empty), "-c", the command.
std::vector<std::string> ShellCommand(std::string_view command);

}  // namespace ov::dos

#endif  // OV_PLATFORM_DOS_EXECUTOR_H_
