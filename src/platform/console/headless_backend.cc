// The headless backend: keys from standard input in the key syntax, screens to the dump
// stream.
//
// Standard input is read as the program asks for keys, a block at a time, so a script can
// also be written to a pipe while the program runs. Characters are UTF-8 and give their
// code page 437 codes (others are ignored); <name> gives the key of that name (names that
// are no key are ignored); <SNAP> writes the screen as the program shows it when it next
// looks at the keyboard. Looking for a key takes only what has arrived; when the program
// waits for a key and the input is exhausted, the run ends: the end-of-input hook runs and
// the program exits with kExitInputExhausted. The screen is dumped once more when the
// backend closes, however the program ends.

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "platform/console/backend.h"
#include "platform/console/console.h"
#include "platform/console/cp437.h"
#include "platform/console/key_names.h"
#include "platform/console/key_script.h"

namespace ov::console {

namespace {

// The input item that stands for <SNAP>.
constexpr int kSnap = -1;

bool IsSnap(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name == "SNAP";
}

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(std::FILE* dump) : dump_(dump) {}

  void Close() override;
  bool OnTerminal() const override { return false; }
  void Suspend() override {}
  void Resume(std::string_view) override {}
  void Present(const CellGrid&, int, int) override {}
  bool KeyWaiting() override;
  KeyCode ReadKey() override;
  void WaitForInput(int timeout_ms) override;
  void Tone() override {}

 private:
  enum class Input { kRead, kNothing, kEnd, kInterrupted };
  Input ReadMore(int timeout_ms);
  bool Ready();
  void Take(const KeyScriptReader::Token& token);
  void TakeCharacter(char c);
  void Dump();

  std::FILE* dump_;
  KeyScriptReader reader_;
  Utf8Decoder utf8_;
  std::deque<int> items_;  // key codes and kSnap, in input order
  bool input_ended_ = false;
};

void HeadlessBackend::Dump() {
  std::string text = Video().Text() + "\n";
  std::fwrite(text.data(), 1, text.size(), dump_);
  std::fflush(dump_);
}

void HeadlessBackend::TakeCharacter(char c) {
  if (utf8_.Feed(static_cast<std::uint8_t>(c)) != Utf8Decoder::Result::kDone) return;
  char32_t character = utf8_.character();
  if (character >= 0x80) {
    if (auto byte = UnicodeToCp437(character)) items_.push_back(*byte);
  } else if (character != 0) {
    items_.push_back(static_cast<int>(character));
  }
}

void HeadlessBackend::Take(const KeyScriptReader::Token& token) {
  using Kind = KeyScriptReader::Token::Kind;
  if (token.kind == Kind::kName) {
    if (IsSnap(token.text)) {
      items_.push_back(kSnap);
    } else if (KeyCode code = LookupKeyName(token.text).code; code != kKeyNone) {
      items_.push_back(code);
    }
    return;
  }
  for (char c : token.text) TakeCharacter(c);
}

// Reads the next block of standard input into the items, waiting for it at most `timeout_ms`
// (-1: as long as it takes). The end of the input (or a read error) is remembered.
HeadlessBackend::Input HeadlessBackend::ReadMore(int timeout_ms) {
  if (input_ended_) return Input::kEnd;
  pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {InterruptFd(), POLLIN, 0}};
  const int polled = poll(watched, InterruptFd() >= 0 ? 2 : 1, timeout_ms);
  if ((polled < 0 && errno == EINTR) || TakeInterrupt()) return Input::kInterrupted;
  if (polled == 0) return Input::kNothing;
  char buffer[4096];
  ssize_t n = polled < 0 ? -1 : read(STDIN_FILENO, buffer, sizeof buffer);
  if (n < 0 && errno == EINTR) return Input::kInterrupted;
  if (n < 0 && errno == EAGAIN) return Input::kNothing;
  if (n <= 0) {
    input_ended_ = true;
    return Input::kEnd;
  }
  for (ssize_t i = 0; i < n; ++i)
    if (auto token = reader_.Feed(buffer[i])) Take(*token);
  return Input::kRead;
}

// Takes the snapshots before the next key; true when a key is there.
bool HeadlessBackend::Ready() {
  while (!items_.empty() && items_.front() == kSnap) {
    Dump();
    items_.pop_front();
  }
  return !items_.empty();
}

bool HeadlessBackend::KeyWaiting() {
  while (!Ready() && ReadMore(0) == Input::kRead) {
  }
  return Ready();
}

// A signal that interrupts the wait for input answers "no key" at once, so that the program
// can act on it (Ctrl-C asks whether to leave) before it waits again.
KeyCode HeadlessBackend::ReadKey() {
  while (!Ready()) {
    switch (ReadMore(-1)) {
      case Input::kRead:
      case Input::kNothing:
        break;
      case Input::kInterrupted:
        return kKeyNone;
      case Input::kEnd:
        EndOfInput();
    }
  }
  KeyCode key = static_cast<KeyCode>(items_.front());
  items_.pop_front();
  return key;
}

void HeadlessBackend::WaitForInput(int timeout_ms) {
  if (Ready()) return;
  if (ReadMore(timeout_ms) == Input::kEnd) EndOfInput();
}

void HeadlessBackend::Close() {
  Dump();
  if (dump_ != stdout) std::fclose(dump_);
  std::fflush(stdout);
}

}  // namespace

std::unique_ptr<Backend> OpenHeadlessBackend() {
  std::FILE* dump = stdout;
  const char* path = std::getenv("OV_SCREEN_DUMP");
  if (path != nullptr && *path != '\0') {
    dump = std::fopen(path, "we");  // created or emptied; not inherited by child programs
    if (dump == nullptr) {
      std::fprintf(stderr, "cannot create the screen dump file %s: %s\n", path,
                   std::strerror(errno));
      std::exit(1);
    }
  }
  return std::make_unique<HeadlessBackend>(dump);
}

}  // namespace ov::console
