// WAIT UNTIL: waits for the time of day the step's argument names ("8:30").

#ifndef OV_TASKS_WAIT_UNTIL_STEP_H_
#define OV_TASKS_WAIT_UNTIL_STEP_H_

#include <string_view>

#include "platform/console/clock.h"
#include "tasks/step_registry.h"

namespace ov::tasks {

// Minutes left from `now` until the target "H:M" (hours modulo 24, minutes modulo 60; a part
// that is not a number counts as 0), where a target hour earlier than the current hour is
// tomorrow's; 0 when the target has been reached. `start_day` is the day the wait began:
// from the day after it the current hour counts 24 more.
int MinutesLeft(std::string_view target, int start_hour, int start_day,
                const console::DateTime& now);

// Shows message 202 and the argument at row 10, then once a second the clock at row 2,
// column 68 and the time left at row 12, until the target time. A key pressed meanwhile asks
// message 18: Esc sets the abort flag and ends the wait. Clears rows 10 to 20 and returns 0.
int PerformWaitUntil(const selection::StepContext& step);

}  // namespace ov::tasks

#endif  // OV_TASKS_WAIT_UNTIL_STEP_H_
