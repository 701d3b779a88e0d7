#include "tasks/step_kinds.h"

#include <algorithm>
#include <string>

namespace ov::tasks {

std::optional<StepKind> FindStepKind(std::string_view name) {
  std::string padded(name.substr(0, std::min<std::size_t>(name.size(), 10)));
  padded.resize(10, ' ');
  for (int i = 0; i < kStepKinds; ++i) {
    if (kStepKindTable[i].name == padded) return static_cast<StepKind>(i);
  }
  return std::nullopt;
}

}  // namespace ov::tasks
