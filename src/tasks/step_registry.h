// Which function performs each step kind. The task module fills in its own steps (DOS, PAUSE,
// WAIT UNTIL); every other module registers its step once at start-up, before the working
// phase begins, e.g.
//
//   ov::tasks::RegisterStep(ov::tasks::StepKind::kReport, reports::PerformReport);
//
// so the dispatcher never changes when a step kind is added. A step is a function of what
// selection/step_context.h gives it; one that works through the selected contacts is built on
// selection/batch_step.h. A kind with no function is reported to the user as not available
// yet and counts as done.

#ifndef OV_TASKS_STEP_REGISTRY_H_
#define OV_TASKS_STEP_REGISTRY_H_

#include "selection/step_context.h"
#include "tasks/step_kinds.h"

namespace ov::tasks {

// A step's result: kStepStop, kStepKeepRestart, or anything else for done (kStepStopped when
// the user interrupted it; the step has set the session's abort flag then).
using StepFunction = int (*)(const selection::StepContext& step);

// Sets the function of a kind, replacing the one it had; null makes the kind unavailable.
void RegisterStep(StepKind kind, StepFunction function);

// The function of a kind; null when none is registered.
StepFunction FindStep(StepKind kind);

}  // namespace ov::tasks

#endif  // OV_TASKS_STEP_REGISTRY_H_
