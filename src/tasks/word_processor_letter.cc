/*
 * Merges one stored letter for the contacts of a selection walk and runs the word processor on the
 * result. The letter's header is read first, then the merge is loaded from it, and only then are
 * the contact file opened and the walk started. The numbers of merged contacts are gathered on the
 * way, because logging happens after the run and only if it succeeded.
 */
#include "tasks/word_processor_letter.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "letters/document_files.h"
#include "letters/letter_run.h"
#include "letters/word_processor_merge.h"
#include "platform/dos/path_text.h"
#include "records/contact_record.h"
#include "records/database_files.h"
#include "records/field_dictionary.h"
#include "records/letter_records.h"
#include "selection/batch_progress.h"
#include "selection/contact_walk.h"
#include "selection/step_messages.h"
#include "session/session.h"
#include "store/scoped_file.h"
#include "tasks/sent_letters.h"

namespace ov::tasks {

int MergeWordProcessorLetter(const selection::StepContext& step, std::string_view name,
                             letters::SentBy via, const ContactFilter& wanted) {
  const Session& s = TheSession();
  const int read_only = store::kOpenReadOnly;
  store::ScopedFile p5(dos::JoinPath(s.definitions_dir, "P5.DAT"), read_only);
  std::array<Byte, records::kLetterHeaderSize> header{};
  const std::string key = records::LetterKey(name);
  if (!p5.ok() ||
      store::ReportFileError("read", p5.handle(), store::ReadRecord(p5.handle(), key, header)) !=
          0 ||
      layout::GetByte(header, records::LetterField("kind")) != records::kLetterKind) {
    selection::Tell(step.attended, letters::kMessageNoLetter, {key.substr(1)});
    return selection::kStepStop;
  }
  // Set before Load, which is given this header and so gets the path made for the current
  // settings.
  layout::PutText(header, records::LetterField("document"), letters::LetterDocument(name));

  store::ScopedFile ddb(dos::JoinPath(s.database_dir, records::kContactDictionaryFile), read_only);
  store::ScopedFile p3(dos::JoinPath(s.database_dir, "P3.DAT"), read_only);
  const store::Handle none = 0;
  // A dictionary or P3.DAT that did not open is passed as handle 0, and the merge is still
  // attempted.
  letters::WordProcessorMerge merge(*step.contacts, ddb.ok() ? ddb.handle() : none,
                                    p3.ok() ? p3.handle() : none);
  if (!merge.Load(header, s.word_processor, step.attended)) return selection::kStepDone;

  records::OpenDatabaseFiles files;
  (void)files.Open(records::DatabaseFile::kP1, store::kOpenNormal);
  selection::ContactWalk walk(files.handles().p1, step.selection_path, step.header);
  // Takes up the walk at the key kept in the restart record.
  walk.Start(selection::ProgressKey(step.restart));
  auto contact = std::make_unique<records::ContactRecord>();
  std::vector<std::string> numbers;
  std::string progress;
  while (walk.Next(*contact, &progress)) {
    if (wanted && !wanted(*contact)) continue;
    // The ordinal counts merged contacts, not walked ones: if the filter drops the second of
    // three, the third is numbered 2.
    merge.Add(*contact, merge.contacts() + 1);
    numbers.push_back(layout::GetRaw(*contact, records::contact::kNumber));
  }
  // The order of the tests matters: nothing is run for an empty list, and the logging switch is
  // looked at only after the run.
  if (numbers.empty() || !merge.Run() || s.letter_logging == 0) return selection::kStepDone;
  (void)files.Open(records::DatabaseFile::kP4, store::kOpenNormal);
  LogSentLetters(files, numbers, header, via);
  return selection::kStepDone;
}

}  // namespace ov::tasks
