// The task steps the modules above the task runner perform, registered with it once.

#ifndef OV_STARTUP_STEPS_H_
#define OV_STARTUP_STEPS_H_

namespace ov::startup {

// Registers every step kind a module performs (tasks/step_registry.h) and the selection
// builder. Called once by StartUp, before the task runner runs.
void InstallSteps();

}  // namespace ov::startup

#endif  // OV_STARTUP_STEPS_H_
