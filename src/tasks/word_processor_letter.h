// A task's letters in a word processor: one merge of the letter for every selected contact,
// in selection order, and the word processor started on it (letters/word_processor_merge.h).
// LETTER and FAX LETTER take this path for word-processor letters, and so does every step
// that sends a word-processor letter to the selected contacts.

#ifndef OV_TASKS_WORD_PROCESSOR_LETTER_H_
#define OV_TASKS_WORD_PROCESSOR_LETTER_H_

#include <functional>
#include <string_view>

#include "letters/sent_letter.h"
#include "platform/coding.h"
#include "selection/step_context.h"

namespace ov::tasks {

// Which contacts of the walk get the letter; all when empty.
using ContactFilter = std::function<bool(ConstByteSpan contact)>;

// Merges letter `name` (its header from P5.DAT, message 250 when missing; its document path
// made anew from the current settings) as a letter of the system's word processor for the
// selected contacts after the restart record's progress key that `wanted` takes, then runs
// the word processor on the merge. kStepDone when it ran or nothing was to be done (no
// contact, a document that cannot be read, DOS commands off: message 842, or a program
// that failed: message 844); kStepStop when the letter is missing. With the letter-logging
// switch on, a merge that ran and ended well logs the letter sent (`via`) to each contact.
int MergeWordProcessorLetter(const selection::StepContext& step, std::string_view name,
                             letters::SentBy via = letters::SentBy::kPrinted,
                             const ContactFilter& wanted = {});

}  // namespace ov::tasks

#endif  // OV_TASKS_WORD_PROCESSOR_LETTER_H_
