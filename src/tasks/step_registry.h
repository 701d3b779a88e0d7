// Which function performs each step kind. The task module fills in its own steps (DOS, PAUSE,
// WAIT UNTIL); every other module registers its step once at start-up, before the working
// phase begins, e.g.
//
//   ov::tasks::RegisterStep(ov::tasks::StepKind::kReport, reports::PerformReport);
//
// so the dispatcher never changes when a step kind is added. A kind with no function is
// reported to the user as not available yet and counts as done.

#ifndef OV_TASKS_STEP_REGISTRY_H_
#define OV_TASKS_STEP_REGISTRY_H_

#include <string_view>

#include "platform/coding.h"
#include "records/field_dictionary.h"
#include "store/record_manager.h"
#include "tasks/step_kinds.h"

namespace ov::tasks {

// Step results.
constexpr int kStepDone = 0;
constexpr int kStepStopped = 27;       // the user pressed Esc; the step set the abort flag
constexpr int kStepKeepRestart = 'R';  // 82: stop, keep the restart record to resume
constexpr int kStepStop = 'S';         // 83: stop the task at once

// What a step is given. Everything is owned by the dispatcher and valid during the call.
struct StepContext {
  store::Handle p7 = 0;             // P7.DAT, open
  store::Handle restarts = 0;       // where the restart record is written; 0: kept in memory
  std::string_view selection_path;  // the selection file; empty when the task has none
  int step_number = 0;              // 1 to 12
  std::string_view argument;        // the entry's 6-character argument
  ConstByteSpan detail;             // the step detail record; empty when there is none
  ByteSpan restart;                 // the restart record; a step keeps its progress at 16
  ConstByteSpan header;             // the task header
  const records::DictionaryBlock* contacts = nullptr;   // extended contact dictionary
  const records::DictionaryBlock* companies = nullptr;  // extended company dictionary
  bool attended = true;
};

// A step's result: kStepStop, kStepKeepRestart, or anything else for done (kStepStopped when
// the user interrupted it; the step has set the session's abort flag then).
using StepFunction = int (*)(const StepContext& step);

// Sets the function of a kind, replacing the one it had; null makes the kind unavailable.
void RegisterStep(StepKind kind, StepFunction function);

// The function of a kind; null when none is registered.
StepFunction FindStep(StepKind kind);

}  // namespace ov::tasks

#endif  // OV_TASKS_STEP_REGISTRY_H_
