// DOS: runs the command text of the step detail through the command interpreter.

#ifndef OV_TASKS_DOS_STEP_H_
#define OV_TASKS_DOS_STEP_H_

#include "tasks/step_registry.h"

namespace ov::tasks {

// Runs the detail's text (offset 14, up to a zero byte) as external::RunCommand does, without
// the prompt and without waiting for a key afterwards; a blank text runs nothing. Always done.
// REQUIRES: step.detail holds the step detail (the dispatcher stops the task without one).
int PerformDos(const selection::StepContext& step);

}  // namespace ov::tasks

#endif  // OV_TASKS_DOS_STEP_H_
