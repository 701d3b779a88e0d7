#include "macros/playback.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

#include "platform/console/clock.h"
#include "platform/console/console.h"
#include "session/session.h"

namespace ov::macros {

namespace {

constexpr int kSecondsPerDay = 24 * 60 * 60;
// The time of day from the tick counter steps back a second at the top of each hour (and a
// host clock may be set back a little); a step back this small is not taken as a day gone by.
constexpr int kStepBackSeconds = 60;
constexpr int kWaitPollMilliseconds = 50;
constexpr int kPauseToneHz = 262;

KeyCode LowByte(KeyCode word) { return word & 0xFF; }

// The second of the day from the PC tick counter, as the macro waits have always reckoned
// it: an hour is 65543 ticks, a minute 1092 and a second 1821/100.
int SecondOfDay() {
  std::uint32_t t = console::TicksSinceMidnight();
  int hour = static_cast<int>(t / 65543);
  int r = static_cast<int>(t % 65543);
  int minute = r / 1092;
  int second = (r % 1092) * 100 / 1821;
  return (hour * 3600 + minute * 60 + second) % kSecondsPerDay;
}

int DaySeconds(int seconds) {
  return ((seconds % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
}

class RealConsole : public Devices {
 public:
  bool KeyWaiting() override { return console::KeyWaiting(); }
  KeyCode ReadKey() override { return console::ReadKey(); }
  void WaitForInput(int timeout_ms) override { console::WaitForInput(timeout_ms); }
  void Tone(int frequency_hz, int duration_ticks) override {
    console::Tone(frequency_hz, duration_ticks);
  }
  void Sleep(int milliseconds) override { console::Sleep(milliseconds); }
};

}  // namespace

Devices& ConsoleDevices() {
  static RealConsole devices;
  return devices;
}

Playback::Playback(Devices& devices) : devices_(devices) {}

void Playback::SetTable(MacroTable table) {
  StopTableBodies();
  table_ = std::move(table);
}

void Playback::Release() {
  Cancel();
  table_.Clear();
  pending_.clear();
}

void Playback::Start(std::span<const KeyCode> keys) {
  Cancel();
  pending_.assign(keys.begin(), std::find(keys.begin(), keys.end(), KeyCode{0}));
  if (pending_.empty()) return;
  pending_.push_back(0);
  Push(pending_);
}

std::vector<KeyCode> Playback::UndeliveredKeys() const {
  if (!playing_) return {};
  const Level& level = levels_[depth_ - 1];
  std::vector<KeyCode> keys;
  for (std::size_t i = level.position; i < level.body->size(); ++i) {
    KeyCode word = (*level.body)[i];
    if (word == 0 || keys.size() == kMaxUndelivered) break;
    keys.push_back(word);
  }
  return keys;
}

bool Playback::KeyReady() {
  if (!playing_) return devices_.KeyWaiting();
  // During a pause GetKey waits for the user; a WAIT after the pause is timed from its end.
  if (waiting_) return true;
  // A WAIT met while another runs starts when that one is over.
  if (!timed_wait_ && LowByte(Peek()) == console::kKeyMacroWait) {
    BeginTimedWait();
    if (!playing_) return devices_.KeyWaiting();
  }
  if (timed_wait_) {
    if (!TimedWaitOver()) return false;
    timed_wait_ = false;
  }
  return true;
}

KeyCode Playback::GetKey() {
  // The macros restarted from the end of a body since the keyboard was last read.
  std::vector<const MacroEntry*> restarted;
  for (;;) {
    if (waiting_) {
      KeyCode key = devices_.ReadKey();
      if (key == console::kKeyNone) return key;  // a signal: the pause goes on afterwards
      restarted.clear();
      if (key == console::kKeyCtrlEnd) {
        Cancel();
        continue;
      }
      devices_.Tone(kPauseToneHz, 1);
      if (one_key_only_) {
        one_key_only_ = false;
        waiting_ = false;
        return key;
      }
      if (key != console::kKeyEnter) return key;
      waiting_ = false;  // the ENTER that ends a VFLD pause is swallowed
    }

    KeyCode k;
    bool tail = false;  // k was the last word of a level, which has ended
    if (playing_) {
      if (timed_wait_ || LowByte(Peek()) == console::kKeyMacroWait) {
        while (playing_ && !KeyReady()) devices_.Sleep(kWaitPollMilliseconds);
        continue;
      }
      KeyCode word = Take();
      KeyCode low = LowByte(word);
      if (low == console::kKeyMacroVfld || low == console::kKeyMacroChar) {
        waiting_ = true;
        one_key_only_ = low == console::kKeyMacroChar;
        EndLevelIfDone();
        continue;
      }
      const int depth = depth_;
      EndLevelIfDone();
      tail = depth_ < depth;
      if (low == console::kKeyMacroVfldEnd) continue;
      k = word;
    } else {
      k = devices_.ReadKey();
      if (k == console::kKeyNone) return k;
      restarted.clear();
    }

    FillBuiltIns(k);
    if (k == console::kKeyCtrlEnd) {
      Cancel();
      continue;
    }
    const bool suspended = std::find(suspended_.begin(), suspended_.end(), k) != suspended_.end();
    const MacroEntry* macro = suspended ? nullptr : table_.Find(k);
    if (macro != nullptr && depth_ < kMaxLevels) {
      // A trigger at the end of a body starts its macro again in place of the level that
      // ended. Coming round to the same macro again with no key handed back and none read, it
      // would repeat forever without looking at the keyboard: it is then an ordinary key.
      if (tail) {
        if (std::find(restarted.begin(), restarted.end(), macro) != restarted.end()) return k;
        restarted.push_back(macro);
      }
      Push(macro->body);
      continue;
    }
    return k;
  }
}

void Playback::PutBackPause(Pause pause) {
  if (!playing_) return;
  waiting_ = pause.waiting;
  one_key_only_ = pause.one_key_only;
}

void Playback::AwaitKey(int timeout_ms) {
  if (playing_ && !waiting_) {
    devices_.Sleep(std::min(timeout_ms, kWaitPollMilliseconds));
  } else {
    devices_.WaitForInput(timeout_ms);
  }
}

// Invariant: every playing level's position is at a non-zero word of its body (a level ends
// as soon as its position reaches the zero), so Peek and Take stay inside the body.
KeyCode Playback::Peek() const {
  assert(playing_ && depth_ > 0);
  const Level& level = levels_[depth_ - 1];
  assert(level.position < level.body->size());
  return (*level.body)[level.position];
}

KeyCode Playback::Take() {
  KeyCode word = Peek();
  ++levels_[depth_ - 1].position;
  return word;
}

void Playback::EndLevelIfDone() {
  if (Peek() != 0) return;
  if (--depth_ == 0) Cancel();
}

void Playback::Push(const std::vector<KeyCode>& body) {
  assert(depth_ < kMaxLevels);
  // A macro with an empty body types nothing.
  if (body.empty() || body[0] == 0) return;
  levels_[depth_++] = Level{&body, 0};
  playing_ = true;
}

void Playback::Cancel() {
  playing_ = false;
  depth_ = 0;
  levels_ = {};
  waiting_ = false;
  one_key_only_ = false;
  timed_wait_ = false;
}

void Playback::StopTableBodies() {
  bool table_body = false;
  for (int i = 0; i < depth_; ++i) table_body = table_body || levels_[i].body != &pending_;
  if (table_body) Cancel();
}

void Playback::BeginTimedWait() {
  Take();  // the WAIT
  // The word after it holds the seconds + 256; a WAIT cut off at the end of a body waits 0.
  int seconds = Peek() != 0 ? static_cast<int>(Take()) - 256 : 0;
  int now = SecondOfDay();
  timed_wait_ = true;
  wait_target_ = DaySeconds(now + std::max(seconds, 0));
  wait_last_seen_ = now;
  EndLevelIfDone();
}

// The wait is over when the time of day equals the target, or has moved past it since the
// previous look (a look can miss the target second when the program is busy).
bool Playback::TimedWaitOver() {
  int now = SecondOfDay();
  int moved = DaySeconds(now - wait_last_seen_);
  int to_target = DaySeconds(wait_target_ - wait_last_seen_);
  bool stepped_back = moved > kSecondsPerDay - kStepBackSeconds;
  wait_last_seen_ = now;
  return now == wait_target_ || (!stepped_back && to_target <= moved);
}

void Playback::FillBuiltIns(KeyCode key) {
  char text[64];
  if (key == console::kKeyMacroDate || key == console::kKeyMacroTime) {
    // Always month first and 24-hour, whatever the date format of the screens.
    console::DateTime now = console::Now();
    std::snprintf(text, sizeof text, " %02d/%02d/%04d", now.month, now.day, now.year);
    table_.WriteText(console::kKeyMacroDate, text);
    std::snprintf(text, sizeof text, " %02d:%02d", now.hour, now.minute);
    table_.WriteText(console::kKeyMacroTime, text);
  } else if (key == console::kKeyMacroRep) {
    std::snprintf(text, sizeof text, " %3.3s", TheSession().user_id.c_str());
    table_.WriteText(console::kKeyMacroRep, text);
  }
}

}  // namespace ov::macros
