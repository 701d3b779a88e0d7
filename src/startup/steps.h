// Plugging the modules' task steps and the selection builder into the task runner.

#ifndef OV_STARTUP_STEPS_H_
#define OV_STARTUP_STEPS_H_

namespace ov::startup {

// Registers every step kind a module performs and installs the selection builder and the
// letters screen of the contact and company screens. Called
// once by start-up before the task runner runs.
void InstallSteps();

}  // namespace ov::startup

#endif  // OV_STARTUP_STEPS_H_
