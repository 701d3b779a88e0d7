#include "ui/wait_for_key.h"

#include <cstdio>

#include "platform/console/clock.h"
#include "platform/console/console.h"
#include "session/session.h"
#include "ui/keyboard.h"
#include "ui/screen_writer.h"

namespace ov::ui {

namespace {

constexpr int kClockRow = 2;
constexpr int kClockColumn = 68;
constexpr int kSecondsPerDay = 24 * 60 * 60;

// Pause looks at the clock this often.
constexpr int kPausePollMilliseconds = 20;

// The second the clock last showed; -1 before the first drawing.
int shown_second = -1;

}  // namespace

void ShowClock() {
  shown_second = console::SecondsOfDay();
  char text[16];
  std::snprintf(text, sizeof text, "%10.10s", console::Now().time_text.c_str());
  WriteTextAt(kClockRow, kClockColumn, TheSession().colours.highlight, text);
}

void WaitForKey(int row, int column) {
  SetCursor(row, column);
  while (!KeyReady()) {
    if (console::SecondsOfDay() != shown_second) {
      ShowClock();
      SetCursor(row, column);
    }
    AwaitKey(console::MillisecondsToNextSecond());
  }
}

void Pause(int seconds) {
  // Elapsed time is summed pass by pass so that a pause running over midnight ends too.
  int previous = console::SecondsOfDay();
  int elapsed = 0;
  while (elapsed < seconds) {
    console::Sleep(kPausePollMilliseconds);
    const int now = console::SecondsOfDay();
    elapsed += (now - previous + kSecondsPerDay) % kSecondsPerDay;
    previous = now;
  }
}

}  // namespace ov::ui
