// The README's account of what tasks can do today: the step kinds it says work are the ones
// start-up plugs into the task runner, and the ones it says are still to come are the rest.

#include "startup/steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "tasks/step_kinds.h"
#include "tasks/step_registry.h"
#include "testing/child_process.h"

namespace ov::startup {
namespace {

// The step names listed after `intro` up to `end`: "A, B C and D" gives A, B C and D.
std::set<std::string> Listed(std::string text, const std::string& intro, const std::string& end) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  const std::size_t from = text.find(intro);
  if (from == std::string::npos) return {};
  std::string list = text.substr(from + intro.size());
  list = list.substr(0, list.find(end)) + ", ";
  if (const std::size_t last = list.rfind(" and "); last != std::string::npos) {
    list.replace(last, 5, ", ");
  }
  std::set<std::string> names;
  for (std::size_t at = 0, comma; (comma = list.find(", ", at)) != std::string::npos;
       at = comma + 2) {
    names.insert(list.substr(at, comma - at));
  }
  return names;
}

TEST(StepsTest, ReadmeSaysWhichStepsWork) {
  InstallSteps();
  std::set<std::string> working, missing;
  for (int k = 0; k < tasks::kStepKinds; ++k) {
    std::string name(tasks::kStepKindTable[k].name);
    name.erase(name.find_last_not_of(' ') + 1);
    (tasks::FindStep(static_cast<tasks::StepKind>(k)) != nullptr ? working : missing).insert(name);
  }
  const std::string readme = ov::testing::ReadFile(OV_SOURCE_DIR "/README.md");
  EXPECT_EQ(Listed(readme, "tasks with the steps ", "."), working);
  EXPECT_EQ(Listed(readme, "that is the steps ", " ("), missing);
}

}  // namespace
}  // namespace ov::startup
