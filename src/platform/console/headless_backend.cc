// The headless backend: keys from standard input in the key syntax, screens to the dump
// stream.
//
// Standard input is read as the program asks for keys, a block at a time, so a script can
// also be written to a pipe while the program runs. Characters are UTF-8 and give their
// code page 437 codes (others are ignored); <name> gives the key of that name (names that
// are no key are ignored); <SNAP> writes the screen as the program shows it when it next
// looks at the keyboard. When the program looks at the keyboard and the input is
// exhausted, the run ends: the end-of-input hook runs, the screen is dumped once more and
// the program exits with kExitInputExhausted.

#include <errno.h>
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
  void Suspend() override {}
  void Resume() override {}
  void Present(const CellGrid&, int, int) override {}
  bool KeyWaiting() override;
  KeyCode ReadKey() override;
  void Tone() override {}

 private:
  enum class Input { kRead, kEnd, kInterrupted };
  Input ReadMore();
  void Take(const KeyScriptReader::Token& token);
  void TakeCharacter(char c);
  void Dump();

  std::FILE* dump_;
  KeyScriptReader reader_;
  Utf8Decoder utf8_;
  std::deque<int> items_;  // key codes and kSnap, in input order
  bool exhausted_ = false;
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

// Reads the next block of standard input into the items.
HeadlessBackend::Input HeadlessBackend::ReadMore() {
  char buffer[4096];
  ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
  if (n < 0 && errno == EINTR) return Input::kInterrupted;
  if (n <= 0) return Input::kEnd;
  for (ssize_t i = 0; i < n; ++i)
    if (auto token = reader_.Feed(buffer[i])) Take(*token);
  return Input::kRead;
}

// A signal that interrupts the wait for input answers "no key" at once, so that the program
// can act on it (Ctrl-C asks whether to leave) before it waits again.
bool HeadlessBackend::KeyWaiting() {
  for (;;) {
    while (!items_.empty() && items_.front() == kSnap) {
      Dump();
      items_.pop_front();
    }
    if (!items_.empty()) return true;
    switch (ReadMore()) {
      case Input::kRead:
        break;
      case Input::kInterrupted:
        return false;
      case Input::kEnd:
        exhausted_ = true;
        EndOfInput();
    }
  }
}

KeyCode HeadlessBackend::ReadKey() {
  if (!KeyWaiting()) return kKeyNone;
  KeyCode key = static_cast<KeyCode>(items_.front());
  items_.pop_front();
  return key;
}

void HeadlessBackend::Close() {
  if (exhausted_) Dump();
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
