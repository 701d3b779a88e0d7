// The macro file loader and macro playback. The input is a macro file's text up to the first
// NUL byte; after it come 16-bit little-endian key words: the pending keys of a comm file up
// to the first zero word, then the keys the user types. Playback runs as the screens drive
// it, on devices that type the user's keys and move a test clock on an hour at every sleep.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_check.h"
#include "macros/macro_file.h"
#include "macros/playback.h"
#include "platform/console/clock.h"

namespace {

using ov::macros::KeyCode;
using ov::macros::MacroTable;
using ov::macros::Playback;

constexpr int kMaxGetKeys = 2000;
// Looks at KeyReady before one GetKey; a WAIT ends within 25 looks an hour apart.
constexpr int kMaxReadyLooks = 30;
// Words playback may go through for one input; see WordBound.
constexpr std::size_t kMaxWords = 20000;
constexpr double kStartTime = 20000.0 * 86400 + 23.5 * 3600;  // 23:30 local time
constexpr KeyCode kOutOfKeys = 0xFFFF;  // what ReadKey gives once the typed keys ran out

class FuzzDevices : public ov::macros::Devices {
 public:
  FuzzDevices(std::vector<KeyCode> typed, double* clock)
      : keys_(typed.begin(), typed.end()), clock_(clock) {}

  bool KeyWaiting() override { return !keys_.empty(); }
  KeyCode ReadKey() override {
    if (keys_.empty()) {
      out_of_keys_ = true;
      return kOutOfKeys;
    }
    KeyCode key = keys_.front();
    keys_.pop_front();
    return key;
  }
  void WaitForInput(int) override {
    if (keys_.empty()) Sleep(0);
  }
  void Tone(int, int) override {}
  void Sleep(int) override { *clock_ += 3600; }

  bool out_of_keys() const { return out_of_keys_; }

 private:
  std::deque<KeyCode> keys_;
  double* clock_;
  bool out_of_keys_ = false;
};

// Playback can go through a huge number of words without handing back a key or looking at
// the keyboard (nine levels of macros, each playing a long body of others, down to bodies that
// type nothing): no cap on GetKey calls bounds that. An estimate of the words an input can play,
// taking every trigger one level deeper as nesting does, keeps such inputs out.
class WordBound {
 public:
  explicit WordBound(const MacroTable& table) : table_(table) {}

  // The words `key` plays when met with `depth` levels playing: itself, and the words of the
  // body it triggers, one level deeper. At most kMaxWords.
  std::size_t Of(KeyCode key, int depth) {
    const ov::macros::MacroEntry* entry = table_.Find(key);
    if (entry == nullptr || depth >= Playback::kMaxLevels) return 1;
    auto known = memo_.find({key, depth});
    if (known != memo_.end()) return known->second;
    std::size_t words = 1;
    if (key == ov::console::kKeyMacroDate || key == ov::console::kKeyMacroTime ||
        key == ov::console::kKeyMacroRep) {
      // Their bodies are written when they are met: blanks, digits, '/' and ':'.
      std::size_t worst = 0;
      for (char c : std::string_view(" 0123456789/:")) worst = std::max(worst, Of(c, depth + 1));
      words += ov::macros::kDateBodyWords * worst;
    } else {
      for (KeyCode word : entry->body) {
        if (word == 0) break;
        words = Add(words, Of(word, depth + 1));
      }
    }
    words = std::min(words, kMaxWords);
    memo_[{key, depth}] = words;
    return words;
  }

  static std::size_t Add(std::size_t a, std::size_t b) { return std::min(a + b, kMaxWords); }

 private:
  const MacroTable& table_;
  std::map<std::pair<KeyCode, int>, std::size_t> memo_;
};

// The key words of `bytes` (little-endian; an odd last byte is dropped).
std::vector<KeyCode> Words(std::string_view bytes) {
  std::vector<KeyCode> words;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    words.push_back(static_cast<KeyCode>(static_cast<std::uint8_t>(bytes[i]) |
                                         static_cast<std::uint8_t>(bytes[i + 1]) << 8));
  }
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t text_end = std::min(input.find('\0'), input.size());
  const std::string_view macro_text = input.substr(0, text_end);
  std::vector<KeyCode> pending = Words(input.substr(std::min(text_end + 1, input.size())));
  std::vector<KeyCode> typed;
  for (std::size_t i = 0; i < pending.size(); ++i) {
    if (pending[i] != 0) continue;
    typed.assign(pending.begin() + static_cast<std::ptrdiff_t>(i) + 1, pending.end());
    pending.resize(i);
    break;
  }

  MacroTable table = ov::macros::MacroTableFromText(macro_text);
  WordBound bound(table);
  std::size_t words = 0;
  for (KeyCode key : pending) words = WordBound::Add(words, bound.Of(key, 1));
  for (KeyCode key : typed) words = WordBound::Add(words, bound.Of(key, 0));
  if (words >= kMaxWords) return 0;

  double clock = kStartTime;
  ov::console::TEST_SetClock([&clock] { return clock; });
  FuzzDevices devices(std::move(typed), &clock);
  Playback playback(devices);
  playback.SetTable(std::move(table));
  playback.Start(pending);
  for (int n = 0; n < kMaxGetKeys && (playback.Playing() || devices.KeyWaiting()); ++n) {
    // The screens look at KeyReady while they wait; some callers take the key straight away.
    for (int look = 0; n % 2 == 0 && look < kMaxReadyLooks && !playback.KeyReady(); ++look) {
      devices.Sleep(50);
    }
    const KeyCode key = playback.GetKey();
    if (devices.out_of_keys()) break;
    // Ctrl+Home reads the macro file again, as a reload during playback would.
    if (key == ov::console::kKeyCtrlHome) {
      playback.SetTable(ov::macros::MacroTableFromText(macro_text));
    }
  }
  // What shutdown hands back to the comm file.
  OV_FUZZ_CHECK(playback.UndeliveredKeys().size() <= Playback::kMaxUndelivered);
  playback.Release();
  OV_FUZZ_CHECK(!playback.Playing() && playback.UndeliveredKeys().empty());
  ov::console::TEST_SetClock({});
  return 0;
}
