// The sent-letter activities of a task's letters, written for many contacts at once.

#ifndef OV_TASKS_SENT_LETTERS_H_
#define OV_TASKS_SENT_LETTERS_H_

#include <string>
#include <vector>

#include "letters/sent_letter.h"
#include "platform/coding.h"
#include "records/database_files.h"

namespace ov::tasks {

// Writes the sent-letter activity of letter `header` (letters/sent_letter.h) for each of the
// contacts `numbers`, read again from P1.DAT (locked meanwhile in shared use), with their
// new activity dates, in one transaction of P4.DAT and one of P1.DAT. `files` has P1.DAT
// and P4.DAT open.
void LogSentLetters(records::OpenDatabaseFiles& files, const std::vector<std::string>& numbers,
                    ConstByteSpan header, letters::SentBy via);

}  // namespace ov::tasks

#endif  // OV_TASKS_SENT_LETTERS_H_
