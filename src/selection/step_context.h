// What a step of a task is given, and what it answers: the one interface between the task
// runner (src/tasks) and the steps, wherever they are built.

#ifndef OV_SELECTION_STEP_CONTEXT_H_
#define OV_SELECTION_STEP_CONTEXT_H_

#include <string_view>

#include "platform/coding.h"
#include "records/field_dictionary.h"
#include "store/record_manager.h"

namespace ov::selection {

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

}  // namespace ov::selection

#endif  // OV_SELECTION_STEP_CONTEXT_H_
