// PAUSE: shows the text of the step detail and waits for a key.

#ifndef OV_TASKS_PAUSE_STEP_H_
#define OV_TASKS_PAUSE_STEP_H_

#include <cstddef>

#include "tasks/step_registry.h"

namespace ov::tasks {

// The most characters of a text that fit from column 2 up to the frame's right side.
constexpr std::size_t kPauseTextWidth = 77;

// Clears rows 10 to 20, shows the detail's text (offset 14, up to a zero byte) at row 10,
// column 2 in the message colour and asks message 222. Esc sets the abort flag. Returns the
// key pressed, so 'S' stops the task and 'R' stops it to be resumed at this step.
// REQUIRES: step.detail holds the step detail (the dispatcher stops the task without one).
int PerformPause(const selection::StepContext& step);

}  // namespace ov::tasks

#endif  // OV_TASKS_PAUSE_STEP_H_
