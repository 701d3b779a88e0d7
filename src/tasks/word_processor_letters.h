// Letters of the steps that print stored letters (LETTER, AUTO LTR) when the system works
// with a word processor (its code '1' to '5'): merge files of the letter for a run of
// contacts, and the word processor run on them. Both steps hand their contacts to
// MergeForWordProcessor; the merge itself is set once at start-up.

#ifndef OV_TASKS_WORD_PROCESSOR_LETTERS_H_
#define OV_TASKS_WORD_PROCESSOR_LETTERS_H_

#include <string>
#include <string_view>
#include <vector>

#include "selection/step_context.h"

namespace ov::tasks {

// True when the system's word-processor code is '1' to '5'.
bool UsesWordProcessor();

// Writes the merge files of the letter `letter` (its name) for the contacts `numbers` (record
// numbers, in order) and runs the word processor on them. Returns 0 when it ran, 27 when the
// user stopped it (the abort flag set), another value when nothing was merged (the merge has
// told why).
using WordProcessorMerge = int (*)(const selection::StepContext& step, std::string_view letter,
                                   const std::vector<std::string>& numbers);

// Sets the merge; null: none is built, and MergeForWordProcessor says so.
void SetWordProcessorMerge(WordProcessorMerge merge);

// The merge that was set; without one message 229 names the step (`step_name`) as not
// available, and the result is 1.
int MergeForWordProcessor(const selection::StepContext& step, std::string_view step_name,
                          std::string_view letter, const std::vector<std::string>& numbers);

}  // namespace ov::tasks

#endif  // OV_TASKS_WORD_PROCESSOR_LETTERS_H_
