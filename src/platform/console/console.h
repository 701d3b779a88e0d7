// The console: video memory (the cell grid), the hardware cursor, the keyboard, the tone,
// presented through one backend chosen when the console opens:
//   terminal  ncursesw; only cells that changed since the last frame are sent;
//   headless  keys from standard input in the key syntax (key_script.h) plus <SNAP>, which
//             writes the screen as 25 lines of 80 UTF-8 characters and one empty line to the
//             dump stream: standard output, or the file named by OV_SCREEN_DUMP (created, or
//             emptied, when the console opens).
// OV_CONSOLE=terminal|headless chooses; without it, terminal when standard input and output
// are terminals, else headless. Another value of OV_CONSOLE ends the program with exit
// code 2 and a message on standard error.
//
// Drawing goes into the grid; the backend shows it whenever the program looks at the
// keyboard (KeyWaiting, ReadKey, WaitForInput), pauses or sounds a tone, and on Present().
//
// A headless run ends when the program waits for a key (ReadKey or WaitForInput) and no key
// is left in the input: the end-of-input hook runs and the program exits with
// kExitInputExhausted. KeyWaiting only looks at what has arrived and answers false at the end
// of the input, so work that checks for Esc between records goes on. Whatever way a headless
// program ends after the console opened, its final screen is dumped once, when the console
// closes. A <SNAP> is taken when the program next looks at the keyboard after the key before
// it.

#ifndef OV_PLATFORM_CONSOLE_CONSOLE_H_
#define OV_PLATFORM_CONSOLE_CONSOLE_H_

#include <string_view>

#include "platform/console/cell_grid.h"
#include "platform/console/keys.h"

namespace ov::console {

// Exit code of a headless run whose key input ran out.
constexpr int kExitInputExhausted = 3;

// Video memory. Usable before Open() (then nothing is shown).
CellGrid& Video();

// Opens the backend. Idempotent. The terminal is restored on every way out: Close(),
// EndProgram(), normal exit and fatal signals.
void Open();
// Restores the terminal (or flushes the dump stream). Idempotent.
void Close();
// Whether the console is presented on a terminal that a child program can be given: the
// terminal backend is open. False headless and before Open().
bool OnTerminal();
// Leaves the terminal to a child program (the terminal's own modes and screen back) and takes
// it back afterwards: the screen cleared and drawn again in full, at the terminal's size as it
// is now. With a `prompt`, Resume first writes it on a new line under what the child left on
// the terminal and waits there for one key, which is taken (not handed to the program).
// Headless both do nothing.
void Suspend();
void Resume(std::string_view prompt = {});

// Shows the grid and the cursor now.
void Present();

void SetCursor(int row, int column);
int CursorRow();
int CursorColumn();

// 1 when a key can be read without waiting. Never waits (headless: takes only the input that
// has arrived; at the end of the input it answers false). Opens the console when it is not
// open.
bool KeyWaiting();
// The next key, waiting for one. Undecodable input is dropped. A signal (Ctrl-C) that
// ends the wait gives kKeyNone, so that the caller can look at what the signal did. Opens
// the console when it is not open.
KeyCode ReadKey();
// Returns when input has come (a key may be ready; undecoded input may also end the wait), a
// signal came or `timeout_ms` passed, whichever is first; at once when a key is waiting.
// Sleeps in the meantime. Headless, at the end of the input the run ends as in ReadKey. Opens
// the console when it is not open.
void WaitForInput(int timeout_ms);

// True once the console is open. Its keys are typed text (the terminal's characters, the
// headless key syntax), so a code from 128 to 255 it gives is a character of code page 437
// that was typed. A character the code page does not hold never arrives; the terminal
// sounds its bell for it.
bool KeysAreText();

// Ends the wait for input under way, or the next one to begin, as a signal that comes during
// a wait does: ReadKey gives kKeyNone, WaitForInput returns. Called by a signal handler
// (it is async-signal-safe), so that a signal which comes after the program last looked at
// the keyboard and before it waits is not slept through. Headless only: a terminal's user
// types the next key anyway. Nothing before Open().
void InterruptWait();

// The terminal bell (frequency and duration are the caller's wish; a terminal has one bell).
void Tone(int frequency_hz, int duration_ticks);

// What runs when a headless run's input is exhausted, before the final dump is written and
// the program ends with kExitInputExhausted: the program closes its files there. The hook
// must not return to the caller's code (it may simply return; the console then ends). A
// hook that reads keys finds none and the run ends there.
using EndOfInputHook = void (*)();
void SetEndOfInputHook(EndOfInputHook hook);

// Restores the terminal (headless: writes the final dump) and ends the process with the exit
// code.
[[noreturn]] void EndProgram(int exit_code);

}  // namespace ov::console

#endif  // OV_PLATFORM_CONSOLE_CONSOLE_H_
