#include "startup/steps.h"

#include "contacts/main_contact_screen.h"
#include "tasks/step_registry.h"

namespace ov::startup {

namespace {

int PerformContactStep(const tasks::StepContext& step) {
  (void)contacts::RunMainContactScreen(step.selection_path, step.detail);
  return tasks::kStepDone;
}

}  // namespace

void InstallSteps() { tasks::RegisterStep(tasks::StepKind::kContact, PerformContactStep); }

}  // namespace ov::startup
