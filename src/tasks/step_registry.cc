#include "tasks/step_registry.h"

#include <array>

#include "tasks/dos_step.h"
#include "tasks/pause_step.h"
#include "tasks/wait_until_step.h"

namespace ov::tasks {
namespace {

std::array<StepFunction, kStepKinds>& Table() {
  static std::array<StepFunction, kStepKinds> table = [] {
    std::array<StepFunction, kStepKinds> t{};
    t[static_cast<int>(StepKind::kDos)] = PerformDos;
    t[static_cast<int>(StepKind::kPause)] = PerformPause;
    t[static_cast<int>(StepKind::kWaitUntil)] = PerformWaitUntil;
    return t;
  }();
  return table;
}

}  // namespace

void RegisterStep(StepKind kind, StepFunction function) {
  Table()[static_cast<int>(kind)] = function;
}

StepFunction FindStep(StepKind kind) { return Table()[static_cast<int>(kind)]; }

}  // namespace ov::tasks
