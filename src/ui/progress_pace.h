// The pace of a progress display that long work redraws as it goes: drawing it for every
// record would cost the work more than the work itself.

#ifndef OV_UI_PROGRESS_PACE_H_
#define OV_UI_PROGRESS_PACE_H_

#include <cstdint>
#include <limits>

namespace ov::ui {

constexpr int kProgressIntervalMs = 50;

class ProgressPace {
 public:
  // True when the display is due: at the first call, then once kProgressIntervalMs have
  // passed by the console's steady clock since it was last due. The work draws once more
  // whenever it stops or waits for the user, so that the screen then shows where it is.
  bool Due();

 private:
  std::int64_t next_ = std::numeric_limits<std::int64_t>::min();
};

}  // namespace ov::ui

#endif  // OV_UI_PROGRESS_PACE_H_
