#include "tasks/wait_until_step.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "session/session.h"
#include "tasks/task_messages.h"
#include "ui/keyboard.h"
#include "ui/screen_writer.h"

namespace ov::tasks {
namespace {

constexpr int kPollMilliseconds = 100;

struct Target {
  int hour = 0;
  int minute = 0;
};

// "H:M" as the step's argument holds it; parts that are not numbers count as 0.
Target ParseTarget(std::string_view text) {
  const std::string s(text);
  Target t;
  char* end = nullptr;
  t.hour = static_cast<int>(std::strtol(s.c_str(), &end, 10));
  if (end != nullptr && *end == ':') t.minute = static_cast<int>(std::strtol(end + 1, nullptr, 10));
  t.hour %= 24;
  t.minute %= 60;
  return t;
}

}  // namespace

int MinutesLeft(std::string_view target_text, int start_hour, int start_day,
                const console::DateTime& now) {
  Target target = ParseTarget(target_text);
  if (target.hour < start_hour) target.hour += 24;
  const int hour = now.hour + (now.day != start_day ? 24 : 0);
  const int left = (target.hour * 60 + target.minute) - (hour * 60 + now.minute);
  return left > 0 ? left : 0;
}

int PerformWaitUntil(const selection::StepContext& step) {
  Session& s = TheSession();
  ui::ClearRect(10, 1, 20, 78);
  const int n = messages::ShowMessageAt(10, 10, s.colours.label, kMessageWaitingUntil);
  char argument[16];
  std::snprintf(argument, sizeof argument, " %6.6s", std::string(step.argument).c_str());
  ui::WriteTextAt(10, 10 + n, s.colours.highlight, argument);

  const console::DateTime start = console::Now();
  int shown_second = -1;
  for (;;) {
    const console::DateTime now = console::Now();
    if (now.second != shown_second) {
      shown_second = now.second;
      ui::WriteTextAt(2, 68, s.colours.highlight, now.time_text.substr(0, 10));
      const int left = MinutesLeft(step.argument, start.hour, start.day, now);
      if (left == 0) break;
      char text[64];
      std::snprintf(text, sizeof text, "%d hour(s) and %d minute(s) left...", left / 60, left % 60);
      ui::ClearRect(12, 1, 12, 78);
      ui::WriteTextAt(12, 10, s.colours.label, text);
    }
    if (ui::KeyReady()) {
      (void)ui::GetKey();
      if (messages::Ask(messages::kMessageStopGoOnOrBack) == console::kKeyEsc) {
        s.abort_flag = 1;
        break;
      }
    }
    console::Sleep(kPollMilliseconds);
  }
  ui::ClearRect(10, 1, 20, 78);
  return selection::kStepDone;
}

}  // namespace ov::tasks
