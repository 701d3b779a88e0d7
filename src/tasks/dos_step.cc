#include "tasks/dos_step.h"

#include <algorithm>
#include <string>

#include "external/run_command.h"
#include "selection/task_records.h"

namespace ov::tasks {

int PerformDos(const selection::StepContext& step) {
  if (step.detail.size() <= selection::kDetailTextOffset) return selection::kStepDone;
  const ConstByteSpan text = step.detail.subspan(selection::kDetailTextOffset);
  const std::string command(text.begin(), std::find(text.begin(), text.end(), Byte{0}));
  // An empty text would ask for a command: the step runs only what it holds.
  if (command.find_first_not_of(" \t\r\n") == std::string::npos) return selection::kStepDone;
  (void)external::RunCommand(command);
  return selection::kStepDone;
}

}  // namespace ov::tasks
