// The pace of progress displays: due at the first look, then once the interval has passed
// by the console's steady clock.

#include "ui/progress_pace.h"

#include <gtest/gtest.h>

#include "platform/console/clock.h"

namespace ov::ui {
namespace {

TEST(ProgressPaceTest, DueAtFirstThenOnceEveryIntervalOfTheConsoleClock) {
  double now = 1000.0;
  console::TEST_SetClock([&now] { return now; });
  struct Look {
    double later;  // seconds after the look before
    bool due;
  };
  const Look kLooks[] = {
      {0, true},
      {0, false},
      {0.049, false},
      {0.001, true},
      {0.030, false},
      {0.030, true},  // 60 ms after the last display, though only 30 after the look
                      // before
      {5, true},
      {0, false},
  };
  ProgressPace pace;
  for (std::size_t i = 0; i < std::size(kLooks); ++i) {
    now += kLooks[i].later;
    EXPECT_EQ(pace.Due(), kLooks[i].due) << "look " << i;
  }
  console::TEST_SetClock({});
}

}  // namespace
}  // namespace ov::ui
