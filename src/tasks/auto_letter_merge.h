// AUTO LTR with a word processor (tasks/auto_letter_step.h): the merges, then the walk that
// moves the contacts on.

#ifndef OV_TASKS_AUTO_LETTER_MERGE_H_
#define OV_TASKS_AUTO_LETTER_MERGE_H_

#include "selection/step_context.h"

namespace ov::tasks {

// The step's result: kStepStop when P5.DAT cannot be opened, kStepStopped (the abort flag
// set) when the user stopped it, else kStepDone.
int MergeAutoLetters(const selection::StepContext& step);

}  // namespace ov::tasks

#endif  // OV_TASKS_AUTO_LETTER_MERGE_H_
