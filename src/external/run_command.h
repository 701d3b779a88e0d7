// Running another program from inside a session: a command the user types at the screens, the
// command of a DOS task step, a batch file the system wrote, the custom program. Nothing runs
// while the session's DOS-commands switch is 0.
//
// The session's files stay open while the program runs, so the record locks of the records on
// screen hold for the whole run (the program inherits none of the descriptors). On a terminal
// the program is given the terminal (console::Suspend, its own foreground group: Ctrl-C ends
// the program, not the session) and the screen comes back as it was afterwards, drawn again at
// the terminal's size. Headless, the program's standard input is /dev/null, so no key meant for
// the session is ever read by it, and its output and errors are added to the run log: the comm
// file's path + ".log" (/dev/null without a comm file).

#ifndef OV_EXTERNAL_RUN_COMMAND_H_
#define OV_EXTERNAL_RUN_COMMAND_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/executor.h"

namespace ov::external {

constexpr int kMessageCommandPrompt = 4;   // the prompt for the command to run
constexpr int kMessageCommandEnded = 5;    // the command has ended: any key returns
constexpr int kMessageCannotStart = 6;     // %s: why the program could not be started
constexpr int kMessageCommandTooLong = 7;  // %d: the longest command

// The longest command the command interpreter is given, and the longest a user types.
constexpr std::size_t kCommandMax = 123;
constexpr std::size_t kTypedCommandMax = 49;

enum class RunResult {
  kRan,      // the program ran (whatever its exit status)
  kNotRun,   // DOS commands are off, or the user left the prompt without a command
  kRefused,  // too long, or it could not be started: the user was told (message 6 or 7)
};

// Runs a command through the command interpreter (dos::ShellCommand), after trailing characters
// of code 32 and below are taken off. An empty `command` asks for one: message 4 on row 22 and
// a 49-character field at row 22, column 26, until something not blank is typed; End, Esc or
// F10 leave without running anything. A command longer than kCommandMax is refused with
// message 7, never cut. Only a command typed at the prompt ends with message 5 and a key.
RunResult RunCommand(std::string_view command);

// Runs the batch file at `dos_path` with the batch runner (no command interpreter).
RunResult RunBatch(std::string_view dos_path);

// Runs a program directly by its path with its arguments (argv[0] the path).
RunResult RunProgram(const std::vector<std::string>& argv);

// The first program of a RunPrograms run that did not do its work: its start result
// (dos::kStarted when it started) and, when it started, its exit status (not 0).
struct ProgramFailure {
  std::string program;
  int start_result = dos::kStarted;
  int exit_status = 0;
};

// Runs `programs` (their argument vectors, directories and PATH look-ups; the standard
// descriptors and terminal are this module's) one after another with one hand-over of the
// terminal, each waited for; every one runs even after one failed. kRan when they were run:
// *failure is then the first that could not start or ended with an exit status other than 0,
// or nullopt.
RunResult RunPrograms(const std::vector<dos::ChildSpec>& programs,
                      std::optional<ProgramFailure>* failure);

}  // namespace ov::external

#endif  // OV_EXTERNAL_RUN_COMMAND_H_
