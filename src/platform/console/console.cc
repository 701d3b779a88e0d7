#include "platform/console/console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/console/backend.h"

namespace ov::console {

namespace {

std::unique_ptr<Backend> backend;
int cursor_row = 0;
int cursor_column = 0;
EndOfInputHook end_of_input_hook = nullptr;
bool ending_input = false;
// InterruptWait writes to [1]; the backend's wait watches [0].
int interrupt_pipe[2] = {-1, -1};

bool TerminalWanted() {
  const char* choice = std::getenv("OV_CONSOLE");
  if (choice == nullptr || *choice == '\0') return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  if (std::strcmp(choice, "terminal") == 0) return true;
  if (std::strcmp(choice, "headless") == 0) return false;
  std::fprintf(stderr, "OV_CONSOLE must be \"terminal\" or \"headless\", not \"%s\"\n", choice);
  std::exit(2);
}

void CloseAtExit() { Close(); }

}  // namespace

CellGrid& Video() {
  static CellGrid grid;
  return grid;
}

void Open() {
  if (backend) return;
  const bool terminal = TerminalWanted();
  if (!terminal && interrupt_pipe[0] < 0 && pipe2(interrupt_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    interrupt_pipe[0] = interrupt_pipe[1] = -1;
  }
  backend = terminal ? OpenTerminalBackend() : OpenHeadlessBackend();
  static bool registered = false;
  if (!registered) std::atexit(CloseAtExit);
  registered = true;
}

bool KeysAreText() { return backend != nullptr; }

void Close() {
  if (!backend) return;
  std::unique_ptr<Backend> closing = std::move(backend);
  closing->Close();
}

bool OnTerminal() { return backend && backend->OnTerminal(); }

void Suspend() {
  if (backend) backend->Suspend();
}

void Resume(std::string_view prompt) {
  if (backend) backend->Resume(prompt);
}

void Present() {
  if (backend) backend->Present(Video(), cursor_row, cursor_column);
}

void SetCursor(int row, int column) {
  cursor_row = row;
  cursor_column = column;
}

int CursorRow() { return cursor_row; }
int CursorColumn() { return cursor_column; }

bool KeyWaiting() {
  Open();
  Present();
  return backend->KeyWaiting();
}

KeyCode ReadKey() {
  Open();
  Present();
  return backend->ReadKey();
}

void WaitForInput(int timeout_ms) {
  Open();
  Present();
  backend->WaitForInput(timeout_ms);
}

void Tone(int /*frequency_hz*/, int /*duration_ticks*/) {
  Present();
  if (backend) backend->Tone();
}

void InterruptWait() {
  if (interrupt_pipe[1] < 0) return;
  const int saved = errno;  // the interrupted call's EINTR
  (void)!write(interrupt_pipe[1], "", 1);
  errno = saved;
}

int InterruptFd() { return interrupt_pipe[0]; }

bool TakeInterrupt() {
  char bytes[64];
  bool taken = false;
  while (interrupt_pipe[0] >= 0 && read(interrupt_pipe[0], bytes, sizeof bytes) > 0) taken = true;
  return taken;
}

void SetEndOfInputHook(EndOfInputHook hook) { end_of_input_hook = hook; }

void EndOfInput() {
  // A hook that looks at the keyboard again finds the input still exhausted and ends here.
  if (!ending_input && end_of_input_hook != nullptr) {
    ending_input = true;
    end_of_input_hook();
  }
  EndProgram(kExitInputExhausted);
}

void EndProgram(int exit_code) {
  Close();
  std::fflush(nullptr);
  std::exit(exit_code);
}

}  // namespace ov::console
