// A fixture for the value editors: the messages fixture with the messages the editors ask,
// a fixed clock, no national conventions switched on, and keys typed from a string.

#ifndef OV_TESTS_FORMS_EDITOR_FIXTURE_H_
#define OV_TESTS_FORMS_EDITOR_FIXTURE_H_

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "messages/messages_fixture.h"
#include "platform/console/clock.h"
#include "platform/console/keys.h"
#include "testing/test_clock.h"

namespace ov::forms {

using ui::TypedKeys;

// Keys spelt as one character each inside a typed string.
inline const std::string kEnter = "\r", kBks = "\b", kTab = "\t", kEsc = "\x1b";
inline const std::string kLft = "\x01", kRgt = "\x02", kUp = "\x03", kDn = "\x04";
inline const std::string kF5 = "\x05", kDel = "\x06", kIns = "\x07", kShiftTab = "\x0e";
inline const std::string kAltS = "\x13", kAltJ = "\x0a", kF10 = "\x11";

inline std::vector<console::KeyCode> Keys(std::string_view typed) {
  std::vector<console::KeyCode> keys;
  for (char c : typed) {
    switch (c) {
      case '\x01':
        keys.push_back(console::kKeyLeft);
        break;
      case '\x02':
        keys.push_back(console::kKeyRight);
        break;
      case '\x03':
        keys.push_back(console::kKeyUp);
        break;
      case '\x04':
        keys.push_back(console::kKeyDown);
        break;
      case '\x05':
        keys.push_back(console::FunctionKey(5));
        break;
      case '\x06':
        keys.push_back(console::kKeyDel);
        break;
      case '\x07':
        keys.push_back(console::kKeyIns);
        break;
      case '\x0e':
        keys.push_back(console::kKeyShiftTab);
        break;
      case '\x13':
        keys.push_back(0x1F00);
        break;  // Alt+S
      case '\x0a':
        keys.push_back(0x2400);
        break;  // Alt+J
      case '\x11':
        keys.push_back(console::kKeyF10);
        break;
      default:
        keys.push_back(static_cast<unsigned char>(c));
    }
  }
  return keys;
}

class EditorTest : public ui::MessagesTest {
 protected:
  void SetUp() override {
    MessagesTest::SetUp();
    WriteMessages({{0, "Press a key"},
                   {34, "Wrong number: %d digits and %d decimals"},
                   {38, "Not a valid date"},
                   {39, "Not a valid time"},
                   {45, "Wrong number: %d digits"}});
    SetToday(2024, 1, 17);  // a Wednesday
    for (const char* name : {"EURODATE", "EUROPHON", "EUROCHAR"}) unsetenv(name);
  }
  void TearDown() override {
    console::TEST_SetClock({});
    for (const char* name : {"EURODATE", "EUROPHON", "EUROCHAR"}) unsetenv(name);
    MessagesTest::TearDown();
  }

  static void SetToday(int year, int month, int day) {
    const double now = ov::testing::LocalTime(year, month, day, 10, 0, 0);
    console::TEST_SetClock([now] { return now; });
  }

  // Types these keys (Esc once they run out) into the editors that follow.
  ui::TypedKeys& Type(std::string_view typed) {
    keys_ = std::make_unique<ui::TypedKeys>(Keys(typed));
    ui::SetKeySource(keys_.get());
    return *keys_;
  }

  // True when some key was taken while row 22 showed `text`.
  bool Showed(std::string_view text) const {
    for (std::size_t n = 0; n < keys_->moments().size(); ++n) {
      if (keys_->Row(n, 22).find(text) != std::string::npos) return true;
    }
    return false;
  }

  static ByteSpan Bytes(std::string& text) {
    return {reinterpret_cast<Byte*>(text.data()), text.size()};
  }

  std::unique_ptr<ui::TypedKeys> keys_;
};

}  // namespace ov::forms

#endif  // OV_TESTS_FORMS_EDITOR_FIXTURE_H_
