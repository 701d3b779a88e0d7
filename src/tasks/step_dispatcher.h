// The step dispatcher: performs the steps of a task's step list in order, from the step the
// restart record names, and keeps the restart record up to date on disk after each step.

#ifndef OV_TASKS_STEP_DISPATCHER_H_
#define OV_TASKS_STEP_DISPATCHER_H_

#include <string_view>

#include "platform/coding.h"
#include "records/field_dictionary.h"
#include "store/record_manager.h"

namespace ov::tasks {

struct DispatchRequest {
  store::Handle p7 = 0;             // P7.DAT, open
  store::Handle restarts = 0;       // where the restart record is written; 0: kept in memory
  std::string_view selection_path;  // empty when the task has no selection file
  ByteSpan restart;                 // the restart record, read and written
  ConstByteSpan step_list;
  ConstByteSpan header;
  const records::DictionaryBlock* contacts = nullptr;
  const records::DictionaryBlock* companies = nullptr;
  bool attended = true;
};

// For each step from the restart record's next step to step 12: clears the function-key
// labels of the current screen block; performs the step, which a blank or unknown kind name
// skips; a kind refused on a selection sorted by activity fields shows its message instead;
// a kind whose detail record is required and missing shows message 212 or 215 and stops
// the task (83); a kind no module has registered shows message 229 and counts as done.
// When the abort flag is set afterwards, message 224 asks: R (82) and S (83) stop, any other
// key clears the flag and the task goes on. Unless the result is 82 the next step number is
// stored (progress data cleared); the restart record is written after every step with a
// non-blank kind name, and once more at the end.
// Returns the last step's result: 83, 82, or 0 for done.
int DispatchSteps(const DispatchRequest& request);

}  // namespace ov::tasks

#endif  // OV_TASKS_STEP_DISPATCHER_H_
