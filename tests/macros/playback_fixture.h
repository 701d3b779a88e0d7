// A fixture for playback tests: the user's keys come from a queue, every tone is written into
// the transcript as "{beep}", sleeping moves the test clock on, and played keys are written
// in the macro file's own syntax ("abc<ENTER>").

#ifndef OV_TESTS_MACROS_PLAYBACK_FIXTURE_H_
#define OV_TESTS_MACROS_PLAYBACK_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "macros/macro_file.h"
#include "macros/playback.h"
#include "platform/console/clock.h"
#include "platform/console/key_names.h"
#include "platform/console/key_script.h"
#include "testing/test_clock.h"

namespace ov::macros {

using ov::testing::LocalTime;

// The keys of a text in the key syntax.
inline std::vector<KeyCode> Keys(std::string_view text) {
  console::KeyScriptReader reader;
  std::vector<KeyCode> keys;
  for (char c : text) {
    auto token = reader.Feed(c);
    if (!token) continue;
    if (token->kind == console::KeyScriptReader::Token::Kind::kName) {
      keys.push_back(console::LookupKeyName(token->text).code);
    } else {
      for (char k : token->text) keys.push_back(static_cast<unsigned char>(k));
    }
  }
  return keys;
}

// A key as the key syntax writes it.
inline std::string KeyText(KeyCode key) {
  if (key >= 32 && key < 127 && key != '<') return std::string(1, static_cast<char>(key));
  std::string name = console::KeyName(key);
  if (name.empty()) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%04X", key);
    name = hex;
  }
  return "<" + name + ">";
}

class ScriptedDevices : public Devices {
 public:
  // What ReadKey gives once the user's keys have run out: the test's end of input.
  static constexpr KeyCode kOutOfKeys = 0xFFFF;

  ScriptedDevices(std::string& transcript, double& clock)
      : transcript_(transcript), clock_(clock) {}

  void Type(std::string_view keys) {
    for (KeyCode key : Keys(keys)) keys_.push_back(key);
  }
  void Type(const std::vector<KeyCode>& keys) {
    keys_.insert(keys_.end(), keys.begin(), keys.end());
  }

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
  void Tone(int frequency_hz, int duration_ticks) override {
    EXPECT_EQ(frequency_hz, 262);
    EXPECT_EQ(duration_ticks, 1);
    if (!out_of_keys_) transcript_ += "{beep}";
  }
  void Sleep(int milliseconds) override { clock_ += milliseconds / 1000.0; }
  void WaitForInput(int timeout_ms) override {
    if (keys_.empty()) Sleep(timeout_ms);
  }

  bool out_of_keys() const { return out_of_keys_; }

 private:
  std::string& transcript_;
  double& clock_;
  std::deque<KeyCode> keys_;
  bool out_of_keys_ = false;
};

class PlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ = LocalTime(2026, 12, 20, 10, 0, 0);
    console::TEST_SetClock([this] { return clock_; });
  }
  void TearDown() override { console::TEST_SetClock({}); }

  // Loads the macro file text into the playback.
  void Load(std::string_view macro_file) { playback_.SetTable(MacroTableFromText(macro_file)); }

  // Types `keys` and reads keys the way the field editors do (KeyReady, then GetKey) until
  // the user's keys have run out and nothing plays; returns the transcript.
  std::string Run(std::string_view keys) {
    devices_.Type(keys);
    for (int n = 0; n < 10000; ++n) {
      if (!playback_.Playing() && !devices_.KeyWaiting()) break;
      WaitForKey();
      KeyCode key = playback_.GetKey();
      if (devices_.out_of_keys()) break;
      transcript_ += KeyText(key);
    }
    return transcript_;
  }

  // Polls KeyReady as the clock goes on, as the screens do while they wait for a key.
  void WaitForKey() {
    for (int n = 0; n < 100000 && !playback_.KeyReady(); ++n) devices_.Sleep(50);
  }

  std::string transcript_;
  double clock_ = 0;
  ScriptedDevices devices_{transcript_, clock_};
  Playback playback_{devices_};
};

}  // namespace ov::macros

#endif  // OV_TESTS_MACROS_PLAYBACK_FIXTURE_H_
