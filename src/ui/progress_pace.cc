#include "ui/progress_pace.h"

#include "platform/console/clock.h"

namespace ov::ui {

bool ProgressPace::Due() {
  const std::int64_t now = console::SteadyMilliseconds();
  if (now < next_) return false;
  next_ = now + kProgressIntervalMs;
  return true;
}

}  // namespace ov::ui
