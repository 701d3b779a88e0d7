// The two ways of presenting the console (internal to the console): what console.cc asks
// of a backend.

#ifndef OV_PLATFORM_CONSOLE_BACKEND_H_
#define OV_PLATFORM_CONSOLE_BACKEND_H_

#include <memory>
#include <string_view>

#include "platform/console/cell_grid.h"
#include "platform/console/keys.h"

namespace ov::console {

class Backend {
 public:
  virtual ~Backend() = default;

  // Gives the screen back (terminal restored, dump stream flushed). Called once.
  virtual void Close() = 0;
  virtual bool OnTerminal() const = 0;
  // As console::Suspend and console::Resume.
  virtual void Suspend() = 0;
  virtual void Resume(std::string_view prompt) = 0;
  // Shows the grid, with the cursor at (row, column) or hidden when that is off the grid.
  virtual void Present(const CellGrid& grid, int row, int column) = 0;
  // Never waits for input.
  virtual bool KeyWaiting() = 0;
  // Waits for a key; kKeyNone when a signal ended the wait.
  virtual KeyCode ReadKey() = 0;
  // Returns when input came, a signal came or `timeout_ms` passed.
  virtual void WaitForInput(int timeout_ms) = 0;
  virtual void Tone() = 0;
};

// Takes over the terminal on standard input and output. Ends the program with a message on
// standard error when the terminal cannot be opened.
std::unique_ptr<Backend> OpenTerminalBackend();

// Keys from standard input, dumps to OV_SCREEN_DUMP or standard output. Ends the program
// with a message on standard error when the dump file cannot be created.
std::unique_ptr<Backend> OpenHeadlessBackend();

// The read end of the pipe InterruptWait writes to (-1 before Open, and on a terminal): the
// headless wait for input also ends when it is readable. TakeInterrupt empties it; true when
// there was something to take.
int InterruptFd();
bool TakeInterrupt();

// Called by the headless backend when the program waits for a key and the input is
// exhausted: runs the end-of-input hook and ends the program with kExitInputExhausted.
[[noreturn]] void EndOfInput();

}  // namespace ov::console

#endif  // OV_PLATFORM_CONSOLE_BACKEND_H_
