/*
 * Runs other programs with the display and the standard descriptors switched around them. Each
 * public function wraps its own way of starting in a starter and passes it through
 * RunWithScreenSaved, which checks the switch and holds the screen copy, to Run. Run hands over
 * the terminal, or headless a set of descriptors, calls the starter with them in a ChildSpec, and
 * turns the start result into a RunResult. A starter has to keep those descriptors and add just
 * what is to run.
 */
#include "external/run_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <functional>

#include "external/saved_screen.h"
#include "forms/editors.h"
#include "messages/messages.h"
#include "platform/console/console.h"
#include "platform/dos/batch_runner.h"
#include "platform/dos/executor.h"
#include "platform/dos/regular_file.h"
#include "session/session.h"
#include "ui/keyboard.h"
#include "ui/screen_writer.h"
#include "ui/wait_for_key.h"

namespace ov::external {

namespace {

constexpr int kPromptRow = 22;
constexpr int kCommandColumn = 26;
constexpr int kEndedRow = 23;

// Starts the program with the standard descriptors and terminal hand-over it is given; the
// start result (dos::kStarted, else why not).
using Starter = std::function<int(const dos::ChildSpec& io)>;

// Cuts at the end only; leading blanks stay. Without the cast, bytes from 0x80 up would be
// negative where char is signed and would be cut as blanks.
std::string Trimmed(std::string_view command) {
  std::size_t end = command.size();
  while (end > 0 && static_cast<unsigned char>(command[end - 1]) <= ' ') --end;
  return std::string(command.substr(0, end));
}

// The prompt; "" when the user left it.
std::string AskForCommand() {
  const Session& s = TheSession();
  std::array<Byte, kTypedCommandMax> typed;
  typed.fill(' ');
  ui::ClearRect(kPromptRow, 1, kPromptRow + 1, 78);
  (void)messages::ShowMessageAt(kPromptRow, 1, s.colours.label, kMessageCommandPrompt);
  while (std::all_of(typed.begin(), typed.end(), [](Byte b) { return b == ' '; })) {
    const console::KeyCode key = forms::EditText(typed, kPromptRow, kCommandColumn,
                                                 kTypedCommandMax, 'a', "", /*echo=*/true);
    if (key == console::kKeyEnd || key == console::kKeyEsc || key == console::kKeyF10) return "";
  }
  return Trimmed(std::string(typed.begin(), typed.end()));
}

RunResult Run(const Starter& start, bool interactive) {
  const Session& s = TheSession();
  console::Video() = console::CellGrid();
  console::SetCursor(0, 0);
  const bool terminal = console::OnTerminal();
  int result;
  if (terminal) {
    console::Suspend();
    result = start({.foreground = true});
    // The ended text goes with a command from the prompt that did start; a failed start passes an
    // empty string here and is told by message 6 below.
    console::Resume(result == dos::kStarted && interactive
                        ? messages::FormatMessage(kMessageCommandEnded)
                        : std::string());
  } else {
    const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int log = s.comm_path.empty() ? open("/dev/null", O_WRONLY | O_CLOEXEC)
                                        : dos::OpenFileToWrite(s.comm_path + ".log",
                                                               O_WRONLY | O_CREAT | O_APPEND, 0600);
    // A log that cannot be opened does not stop the run: the output then goes to /dev/null.
    const int output = log >= 0 ? log : open("/dev/null", O_WRONLY | O_CLOEXEC);
    result = start({.input = input, .output = output, .error = output});
    if (input >= 0) close(input);
    // Output and errors share one descriptor, so it is closed once.
    if (output >= 0) close(output);
    if (result == dos::kStarted && interactive) {
      ui::WriteTextAt(kEndedRow, 0, s.colours.label, messages::FormatMessage(kMessageCommandEnded));
      ui::WaitForKey(kEndedRow, 0);
      (void)ui::GetKey();
    }
  }
  if (result == dos::kStarted) return RunResult::kRan;
  (void)messages::Ask(kMessageCannotStart, {dos::StartErrorText(result)});
  return RunResult::kRefused;
}

// What every kind of run shares: the switch, the screen saved and put back.
RunResult RunWithScreenSaved(const std::function<RunResult()>& run) {
  if (TheSession().dos_commands == 0) return RunResult::kNotRun;
  // Lives until run() has returned, so the prompt and messages 6 and 7 are over before the screen
  // is put back.
  SavedScreen saved;
  if (!saved.ok()) {
    (void)messages::Ask(messages::kMessageNoMemory);
    return RunResult::kNotRun;
  }
  return run();
}

}  // namespace

RunResult RunCommand(std::string_view command) {
  return RunWithScreenSaved([command] {
    // Emptiness is judged before trimming: a command of blanks alone brings up no prompt, but
    // trims to "" and gives kNotRun.
    const bool interactive = command.empty();
    const std::string text = interactive ? AskForCommand() : Trimmed(command);
    if (text.empty()) return RunResult::kNotRun;
    // The length counts after trimming, so 130 characters of which 10 are trailing blanks make 120
    // and pass.
    if (text.size() > kCommandMax) {
      (void)messages::Ask(kMessageCommandTooLong, {static_cast<int>(kCommandMax)});
      return RunResult::kRefused;
    }
    return Run(
        [&text](const dos::ChildSpec& io) {
          dos::ChildSpec spec = io;
          spec.argv = dos::ShellCommand(text);
          return dos::RunChild(spec);
        },
        interactive);
  });
}

RunResult RunBatch(std::string_view dos_path) {
  return RunWithScreenSaved([dos_path] {
    return Run([dos_path](const dos::ChildSpec& io) { return dos::RunBatchFile(dos_path, io); },
               false);
  });
}

RunResult RunProgram(const std::vector<std::string>& argv) {
  return RunWithScreenSaved([&argv] {
    return Run(
        [&argv](const dos::ChildSpec& io) {
          dos::ChildSpec spec = io;
          spec.argv = argv;
          return dos::RunChild(spec);
        },
        false);
  });
}

RunResult RunPrograms(const std::vector<dos::ChildSpec>& programs,
                      std::optional<ProgramFailure>* failure) {
  // Reset before the switch is tested, so a run that does not happen leaves no failure from an
  // earlier call.
  failure->reset();
  return RunWithScreenSaved([&programs, failure] {
    return Run(
        [&programs, failure](const dos::ChildSpec& io) {
          for (const dos::ChildSpec& program : programs) {
            dos::ChildSpec spec = program;
            spec.input = io.input;
            spec.output = io.output;
            spec.error = io.error;
            spec.foreground = io.foreground;
            int status = 0;
            const int result = dos::RunChild(spec, &status);
            // Keeps the first failure while the loop runs on: exit statuses 0, 2, 3 leave the
            // second program with status 2.
            if (failure->has_value() || (result == dos::kStarted && status == 0)) continue;
            *failure = ProgramFailure{.program = program.argv.empty() ? "" : program.argv[0],
                                      .start_result = result,
                                      .exit_status = result == dos::kStarted ? status : 0};
          }
          // Given even after failures, so Run shows no message 6; the caller learns of them
          // through *failure.
          return dos::kStarted;
        },
        false);
  });
}

}  // namespace ov::external
