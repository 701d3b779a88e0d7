// The terminal backend: the cell grid through ncursesw.
//
// Input: cbreak and noecho, so that Ctrl-C stays the interrupt signal while the other
// control keys arrive as codes; flow control (Ctrl-S, Ctrl-Q), suspend (Ctrl-Z) and quit
// (Ctrl-\) are switched off so that they arrive as keys too. ncurses recognises what the
// terminal description names; KeyDecoder turns that and everything else into key codes.
//
// Output: each cell as its code page 437 glyph with the colours of its attribute byte. The
// last frame sent is kept, and only cells that differ from it are written.
//   - In a locale that is not UTF-8, a glyph the locale cannot encode is shown as its ASCII
//     stand-in (frames as + - |).
//   - With NO_COLOR set (to anything), or on a terminal without enough colours, the
//     attribute byte is shown as a monochrome display shows it: bright, underline, reverse
//     and blink.
//   - A terminal smaller than 80 x 25 shows one line with the size needed and the size it
//     has; keys typed meanwhile are kept and handed out once the screen is shown again,
//     as soon as the terminal is large enough.

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <string>

#include "platform/console/backend.h"
#include "platform/console/cp437.h"
#include "platform/console/key_decoder.h"

#define NCURSES_NOMACROS
#include <curses.h>

namespace ov::console {

namespace {

// How long a lone ESC waits for the rest of a sequence.
constexpr int kEscapeDelayMs = 25;

// What the fatal-signal handler needs, prepared while opening so that the handler only
// writes bytes and sets the terminal modes (both safe in a signal handler).
struct Restore {
  termios original;
  char sequence[256];
  std::size_t length = 0;
  volatile sig_atomic_t active = 0;
};
Restore restore;

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS,  SIGFPE, SIGILL,
                                 SIGABRT, SIGTERM, SIGHUP, SIGQUIT};

void RestoreTerminalNow() {
  if (!restore.active) return;
  restore.active = 0;
  ssize_t ignored = write(STDOUT_FILENO, restore.sequence, restore.length);
  (void)ignored;
  tcsetattr(STDIN_FILENO, TCSANOW, &restore.original);
}

void OnFatalSignal(int signal_number) {
  RestoreTerminalNow();
  // The handler was reset to the default action on entry; this delivers it once we return.
  raise(signal_number);
}

// Adds a terminfo string to the restore sequence, without its padding ("$<5>"), which only
// tputs understands.
void AppendCapability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return;
  for (const char* p = value; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<' && std::strchr(p, '>') != nullptr) {
      p = std::strchr(p, '>');
      continue;
    }
    if (restore.length == sizeof restore.sequence) return;
    restore.sequence[restore.length++] = *p;
  }
}

// What each byte shows as in the user's locale: its code page 437 glyph when the locale can
// encode it, else its ASCII stand-in.
std::array<wchar_t, 256> LocaleGlyphs() {
  std::setlocale(LC_CTYPE, "");
  std::array<wchar_t, 256> glyphs;
  for (int byte = 0; byte < 256; ++byte) {
    const wchar_t glyph = static_cast<wchar_t>(Cp437ToUnicode(static_cast<std::uint8_t>(byte)));
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    const bool encodable = std::wcrtomb(bytes, glyph, &state) != static_cast<std::size_t>(-1);
    glyphs[byte] = encodable ? glyph : AsciiStandIn(static_cast<std::uint8_t>(byte));
  }
  return glyphs;
}

// The PC's colour numbers in curses' order: blue and red, cyan and brown trade places.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
short CursesColour(int pc_colour) {
  return static_cast<short>(kCursesColour[pc_colour & 7] + (pc_colour & 8));
}

enum class Colours { k16, k8, kNone };

// The colour pair of a foreground and background. The foreground's low bits are inverted
// so that light grey on black, the screen's usual colour, is pair 0 (fixed by
// assume_default_colors; pair 0 cannot be set otherwise).
short PairNumber(int foreground, int background, int colours_per_group) {
  return static_cast<short>(background * colours_per_group + (foreground ^ 7));
}

class TerminalBackend : public Backend {
 public:
  bool Start();

  void Close() override;
  bool OnTerminal() const override { return true; }
  void Suspend() override;
  void Resume(std::string_view prompt) override;
  void Present(const CellGrid& grid, int row, int column) override;
  bool KeyWaiting() override;
  KeyCode ReadKey() override;
  void WaitForInput(int timeout_ms) override;
  void Tone() override { beep(); }

 private:
  void SetUpColours();
  void SetUpKeys();
  void Put(int row, int column, Cell cell);
  void PlaceCursor(int row, int column);
  void Redraw();
  bool TooSmall() const { return LINES < kRows || COLS < kColumns; }
  void ShowSizeNeeded();
  bool Poll(int timeout_ms);
  void TakeTypedAhead();

  SCREEN* screen_ = nullptr;
  std::array<wchar_t, 256> glyphs_{};
  Colours colours_ = Colours::kNone;
  CellGrid last_;  // the frame on the terminal
  bool last_valid_ = false;
  int cursor_row_ = 0, cursor_column_ = 0;
  int cursor_visibility_ = -1;  // as last set by curs_set; -1 before the first frame
  bool suspended_ = false;
  KeyDecoder decoder_;
  std::deque<KeyCode> keys_;
};

bool TerminalBackend::Start() {
  if (tcgetattr(STDIN_FILENO, &restore.original) != 0) return false;
  glyphs_ = LocaleGlyphs();
  // Ctrl-C belongs to the program: whatever handler it has (or will install) must not be
  // replaced by ncurses' own.
  struct sigaction interrupt;
  sigaction(SIGINT, nullptr, &interrupt);
  screen_ = newterm(nullptr, stdout, stdin);
  sigaction(SIGINT, &interrupt, nullptr);
  if (screen_ == nullptr) return false;
  set_term(screen_);
  set_escdelay(kEscapeDelayMs);

  cbreak();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  termios modes;
  tcgetattr(STDIN_FILENO, &modes);
  modes.c_iflag &= ~(IXON | IXOFF);
  modes.c_cc[VSUSP] = _POSIX_VDISABLE;
  modes.c_cc[VQUIT] = _POSIX_VDISABLE;
  tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  def_prog_mode();

  SetUpColours();
  SetUpKeys();
  TakeTypedAhead();

  restore.length = 0;
  for (const char* capability : {"sgr0", "cnorm", "rmkx", "rmcup"}) AppendCapability(capability);
  struct sigaction fatal {};
  fatal.sa_handler = OnFatalSignal;
  fatal.sa_flags = SA_RESETHAND;
  sigemptyset(&fatal.sa_mask);
  for (int signal_number : kFatalSignals) sigaction(signal_number, &fatal, nullptr);
  // A program without a Ctrl-C handler of its own still leaves the terminal usable.
  if (interrupt.sa_handler == SIG_DFL && !(interrupt.sa_flags & SA_SIGINFO))
    sigaction(SIGINT, &fatal, nullptr);
  restore.active = 1;
  return true;
}

void TerminalBackend::SetUpColours() {
  if (std::getenv("NO_COLOR") != nullptr || !has_colors() || start_color() != OK) return;
  int per_group = 0;
  if (COLORS >= 16 && COLOR_PAIRS >= 256) {
    colours_ = Colours::k16;
    per_group = 16;
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    colours_ = Colours::k8;
    per_group = 8;
  } else {
    return;
  }
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  for (int background = 0; background < per_group; ++background) {
    for (int foreground = 0; foreground < per_group; ++foreground) {
      short pair = PairNumber(foreground, background, per_group);
      if (pair != 0) init_pair(pair, CursesColour(foreground), CursesColour(background));
    }
  }
}

void TerminalBackend::SetUpKeys() {
  for (const ExtendedKey& key : ExtendedKeys()) {
    const char* sequence = tigetstr(key.capability);
    if (sequence == nullptr || sequence == reinterpret_cast<const char*>(-1)) continue;
    int code = key_defined(sequence);
    if (code > 0) decoder_.AddCursesKey(code, key.plain, key.modifiers);
  }
}

void TerminalBackend::Close() {
  restore.active = 0;
  endwin();
  delscreen(screen_);
  screen_ = nullptr;
}

void TerminalBackend::Suspend() {
  if (suspended_) return;
  suspended_ = true;
  restore.active = 0;
  endwin();
}

// Writes the prompt to the terminal as the child left it and waits for one key there, with
// the line discipline's echo and line editing off. The key's whole sequence is taken and
// nothing after it: keys typed ahead stay in the terminal for the program.
void PromptOnPlainTerminal(std::string_view prompt) {
  std::string line = "\r\n" + std::string(prompt);
  ssize_t ignored = write(STDOUT_FILENO, line.data(), line.size());
  (void)ignored;
  termios plain, raw;
  if (tcgetattr(STDIN_FILENO, &plain) != 0) return;
  raw = plain;
  raw.c_lflag &= ~(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  KeyDecoder decoder;
  char byte;
  ssize_t n;
  while ((n = read(STDIN_FILENO, &byte, 1)) < 0 && errno == EINTR) {
  }
  bool taken = n != 1 || decoder.Feed(static_cast<unsigned char>(byte)) != kKeyNone;
  pollfd more{STDIN_FILENO, POLLIN, 0};
  while (!taken && decoder.Pending() && poll(&more, 1, kEscapeDelayMs) > 0 &&
         read(STDIN_FILENO, &byte, 1) == 1) {
    taken = decoder.Feed(static_cast<unsigned char>(byte)) != kKeyNone;
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &plain);
}

void TerminalBackend::Resume(std::string_view prompt) {
  if (!suspended_) return;
  if (!prompt.empty()) PromptOnPlainTerminal(prompt);
  suspended_ = false;
  // The child had the terminal's size changes; the program's group heard none of them.
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
      (size.ws_row != LINES || size.ws_col != COLS)) {
    resizeterm(size.ws_row, size.ws_col);
  }
  reset_prog_mode();
  TakeTypedAhead();
  restore.active = 1;
  Redraw();
}

void TerminalBackend::Put(int row, int column, Cell cell) {
  int foreground = cell.attribute & 0x0F;
  int background = (cell.attribute >> 4) & 0x07;
  bool blink = (cell.attribute & 0x80) != 0;
  attr_t attributes = A_NORMAL;
  short pair = 0;
  switch (colours_) {
    case Colours::k16:
      // Blink shows as a bright background, as the PC shows it with blinking switched off.
      pair = PairNumber(foreground, background | (blink ? 8 : 0), 16);
      break;
    case Colours::k8:
      pair = PairNumber(foreground & 7, background, 8);
      if (foreground & 8) attributes |= A_BOLD;
      if (blink) attributes |= A_BLINK;
      break;
    case Colours::kNone:
      // As the monochrome adapter shows it: light grey behind is reverse video, otherwise
      // foreground colour 1 (blue) is underlined.
      if (foreground & 8) attributes |= A_BOLD;
      if (background == 7) {
        attributes |= A_REVERSE;
      } else if ((foreground & 7) == 1) {
        attributes |= A_UNDERLINE;
      }
      if (blink) attributes |= A_BLINK;
      break;
  }
  wchar_t text[2] = {glyphs_[cell.character], L'\0'};
  cchar_t glyph;
  setcchar(&glyph, text, attributes, pair, nullptr);
  // The bottom right cell reports an error (the cursor cannot move past it) but is drawn.
  mvadd_wch(row, column, &glyph);
}

void TerminalBackend::PlaceCursor(int row, int column) {
  cursor_row_ = row;
  cursor_column_ = column;
  int visibility = CellGrid::Inside(row, column) ? 1 : 0;
  if (visibility != cursor_visibility_) {
    curs_set(visibility);
    cursor_visibility_ = visibility;
  }
  if (visibility) move(row, column);
}

// Replaces the screen by one line saying how large the terminal must be.
void TerminalBackend::ShowSizeNeeded() {
  const std::string line = "The terminal is " + std::to_string(COLS) + " x " +
                           std::to_string(LINES) + "; the program needs " +
                           std::to_string(kColumns) + " x " + std::to_string(kRows) + ".";
  erase();
  mvaddnstr(0, 0, line.c_str(), COLS);
  refresh();
}

void TerminalBackend::Present(const CellGrid& grid, int row, int column) {
  if (suspended_) return;
  if (TooSmall()) {
    // Kept for the redraw when the terminal is large enough.
    last_ = grid;
    last_valid_ = false;
    cursor_row_ = row;
    cursor_column_ = column;
    ShowSizeNeeded();
    return;
  }
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      Cell cell = grid.Get(r, c);
      if (!last_valid_ || cell != last_.Get(r, c)) Put(r, c, cell);
    }
  }
  last_ = grid;
  last_valid_ = true;
  PlaceCursor(row, column);
  refresh();
}

// Draws the last frame again from scratch (after a resize or a child program).
void TerminalBackend::Redraw() {
  clearok(curscr, TRUE);
  erase();
  last_valid_ = false;
  CellGrid frame = last_;
  Present(frame, cursor_row_, cursor_column_);
}

// Takes one input from ncurses into the decoder. Returns false when none came within
// `timeout_ms` (-1: no limit; a signal can also end a wait).
bool TerminalBackend::Poll(int timeout_ms) {
  timeout(decoder_.Pending() ? kEscapeDelayMs : timeout_ms);
  int input = getch();
  if (input == ERR) {
    if (!decoder_.Pending()) return false;
    input = -1;
  }
  if (input == KEY_RESIZE) {
    Redraw();
    return true;
  }
  KeyCode key = input == -1 ? decoder_.Flush() : decoder_.Feed(input);
  if (key != kKeyNone) keys_.push_back(key);
  if (decoder_.Refused()) beep();
  return true;
}

// Keys typed while the terminal was in its own modes (before the program took it, or while a
// child program had it) came through its line discipline, which turned the Enter key's
// carriage return into a line feed (ICRNL). They are taken now, the carriage return given back.
void TerminalBackend::TakeTypedAhead() {
  int waiting = 0;
  if (ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0) return;
  const bool translated = (restore.original.c_iflag & ICRNL) != 0;
  for (char byte; waiting > 0 && read(STDIN_FILENO, &byte, 1) == 1; --waiting) {
    if (byte == '\n' && translated) byte = '\r';
    const KeyCode key = decoder_.Feed(static_cast<unsigned char>(byte));
    if (key != kKeyNone) keys_.push_back(key);
    if (decoder_.Refused()) beep();
  }
}

// While the terminal is too small, keys are taken in and kept but none is handed out.
bool TerminalBackend::KeyWaiting() {
  while ((keys_.empty() || TooSmall()) && Poll(0)) {
  }
  return !keys_.empty() && !TooSmall();
}

void TerminalBackend::WaitForInput(int timeout_ms) {
  if (keys_.empty() || TooSmall()) (void)Poll(timeout_ms);
}

KeyCode TerminalBackend::ReadKey() {
  while (keys_.empty() || TooSmall())
    if (!Poll(-1)) return kKeyNone;  // a signal ended the wait
  KeyCode key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace

std::unique_ptr<Backend> OpenTerminalBackend() {
  auto backend = std::make_unique<TerminalBackend>();
  if (!backend->Start()) {
    const char* term = std::getenv("TERM");
    std::fprintf(stderr, "cannot open the terminal (TERM=%s)\n", term ? term : "");
    std::exit(1);
  }
  return backend;
}

}  // namespace ov::console
