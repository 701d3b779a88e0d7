#include "tasks/word_processor_letters.h"

#include "selection/step_messages.h"
#include "session/session.h"
#include "tasks/task_messages.h"

namespace ov::tasks {
namespace {

WordProcessorMerge& TheMerge() {
  static WordProcessorMerge merge = nullptr;
  return merge;
}

}  // namespace

bool UsesWordProcessor() {
  const char code = TheSession().word_processor;
  return code >= '1' && code <= '5';
}

void SetWordProcessorMerge(WordProcessorMerge merge) { TheMerge() = merge; }

int MergeForWordProcessor(const selection::StepContext& step, std::string_view step_name,
                          std::string_view letter, const std::vector<std::string>& numbers) {
  if (TheMerge() == nullptr) {
    selection::Tell(step.attended, kMessageNotAvailable, {std::string(step_name)});
    return 1;
  }
  return TheMerge()(step, letter, numbers);
}

}  // namespace ov::tasks
