#include "ui/wait_for_key.h"

#include <gtest/gtest.h>

#include <ctime>

#include "platform/console/clock.h"
#include "screen_fixture.h"
#include "testing/test_clock.h"
#include "ui/keyboard.h"
#include "ui/screen_writer.h"

namespace ov::ui {
namespace {

using ov::testing::LocalTime;

// Keys typed after the program has looked for them a number of times.
class LateKeys : public KeySource {
 public:
  explicit LateKeys(int polls_before_key) : polls_left_(polls_before_key) {}
  bool KeyReady() override {
    ++polls_;
    if (polls_left_ == 0) return true;
    --polls_left_;
    return false;
  }
  KeyCode GetKey() override { return console::kKeyF10; }
  void AwaitKey(int) override {}
  int polls() const { return polls_; }

 private:
  int polls_left_;
  int polls_ = 0;
};

class WaitForKeyTest : public ScreenTest {
 protected:
  void TearDown() override {
    SetKeySource(nullptr);
    console::TEST_SetClock({});
    ScreenTest::TearDown();
  }
};

TEST_F(WaitForKeyTest, KeepsTheClockAtRow2Column68) {
  double now = LocalTime(2024, 1, 15, 13, 5, 9);
  console::TEST_SetClock([&now] { return now; });

  LateKeys keys(3);
  SetKeySource(&keys);
  WaitForKey(10, 20);
  EXPECT_EQ(keys.polls(), 4);
  EXPECT_EQ(Text(2, 67, 78), "  1:05:09pm ");
  EXPECT_EQ(Attributes(2, 67, 78), ".hhhhhhhhhh.");
  EXPECT_EQ(console::CursorRow(), 10);
  EXPECT_EQ(console::CursorColumn(), 20);
  EXPECT_EQ(GetKey(), console::kKeyF10);

  // Within the same second the clock is not drawn again, whoever waits.
  WriteTextAt(2, 68, kNormal, "----------");
  LateKeys more_keys(2);
  SetKeySource(&more_keys);
  WaitForKey(5, 6);
  EXPECT_EQ(Text(2, 68, 77), "----------");
  EXPECT_EQ(console::CursorRow(), 5);
  EXPECT_EQ(console::CursorColumn(), 6);

  // A new second is.
  now += 1;
  LateKeys last_keys(1);
  SetKeySource(&last_keys);
  WaitForKey(5, 6);
  EXPECT_EQ(Text(2, 68, 77), " 1:05:10pm");

  // A key already waiting returns at once, with the cursor in place.
  now += 1;
  WriteTextAt(2, 68, kNormal, "----------");
  LateKeys ready(0);
  SetKeySource(&ready);
  WaitForKey(7, 8);
  EXPECT_EQ(Text(2, 68, 77), "----------");
  EXPECT_EQ(console::CursorRow(), 7);
  EXPECT_EQ(console::CursorColumn(), 8);
}

TEST_F(WaitForKeyTest, PauseWaitsWholeSecondsAcrossMidnight) {
  struct Case {
    int hour, minute, second, pause;
  };
  const Case cases[] = {{10, 0, 0, 2}, {23, 59, 58, 5}, {8, 0, 0, 0}};
  for (const Case& c : cases) {
    const double start = LocalTime(2024, 1, 15, c.hour, c.minute, c.second);
    double now = start;
    // Every look at the clock moves it on by a quarter second.
    console::TEST_SetClock([&now] { return now += 0.25; });
    Pause(c.pause);
    const double waited = now - start;
    EXPECT_GE(waited, c.pause - 0.25) << c.hour;
    EXPECT_LE(waited, c.pause + 1.5) << c.hour;
  }
}

}  // namespace
}  // namespace ov::ui
