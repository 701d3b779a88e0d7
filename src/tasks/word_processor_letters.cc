/*
 * Merges a stored letter for a given list of contact numbers, then either runs the word processor
 * on it or saves it as a document. Both ways share MergeThen, which loads the letter, adds the
 * contacts and leaves the last act to a function passed in. MergeForWordProcessor goes through a
 * replaceable function pointer, while SaveMergedDocument calls MergeThen directly and is not
 * affected by a replacement.
 */
#include "tasks/word_processor_letters.h"

#include <array>
#include <functional>
#include <memory>

#include "letters/document_files.h"
#include "letters/letter_run.h"
#include "letters/word_processor_merge.h"
#include "platform/dos/path.h"
#include "records/contact_record.h"
#include "records/database_files.h"
#include "records/letter_records.h"
#include "selection/step_messages.h"
#include "session/session.h"
#include "tasks/letter_output.h"
#include "wpmerge/merge_formats.h"

namespace ov::tasks {
namespace {

// Declared ahead because TheMerge needs it as its starting value, while its body needs MergeThen.
int MergeWithWordProcessor(const selection::StepContext& step, std::string_view letter,
                           const std::vector<std::string>& numbers);

// Returns a reference to the one pointer the whole program shares, so SetWordProcessorMerge can
// assign through it; a replacement stays in force until the next call there.
MergeFunction& TheMerge() {
  static MergeFunction merge = MergeWithWordProcessor;
  return merge;
}

// Merges the letter for the contacts, then `finish` hands the merge on; 0 when it did.
int MergeThen(const selection::StepContext& step, std::string_view letter,
              const std::vector<std::string>& numbers,
              const std::function<bool(letters::WordProcessorMerge&)>& finish) {
  // Declared before the merge and so destroyed after it; the merge is given file handles that come
  // from here.
  const LetterSources sources;
  if (!sources.ok()) return 1;
  const letters::LetterFiles files = sources.files();
  std::array<Byte, records::kLetterHeaderSize> header{};
  const std::string key = records::LetterKey(letter);
  if (store::ReportFileError("read", files.p5, store::ReadRecord(files.p5, key, header)) != 0 ||
      layout::GetByte(header, records::LetterField("kind")) != records::kLetterKind) {
    selection::Tell(step.attended, letters::kMessageNoLetter, {key.substr(1)});
    return 1;
  }
  layout::PutText(header, records::LetterField("document"), letters::LetterDocument(letter));
  letters::WordProcessorMerge merge(*step.contacts, files.ddb, files.p3);
  if (!merge.Load(header, TheSession().word_processor, step.attended)) return 1;

  records::OpenDatabaseFiles database;
  const store::Handle p1 = database.Open(records::DatabaseFile::kP1, store::kOpenReadOnly);
  auto contact = std::make_unique<records::ContactRecord>();
  for (const std::string& number : numbers) {
    // An unreadable contact is reported and passed over. The ordinal comes from the merge's own
    // count, so the numbering has no gap.
    if (store::ReportFileError("read", p1, store::ReadRecord(p1, number, *contact)) != 0) continue;
    merge.Add(*contact, merge.contacts() + 1);
  }
  // When no contact could be read, `finish` is not called and the result is 1, as for a failure.
  if (merge.contacts() == 0) return 1;
  return finish(merge) ? 0 : 1;
}

int MergeWithWordProcessor(const selection::StepContext& step, std::string_view letter,
                           const std::vector<std::string>& numbers) {
  return MergeThen(step, letter, numbers, [](letters::WordProcessorMerge& m) { return m.Run(); });
}

}  // namespace

bool UsesWordProcessor() {
  return wpmerge::FindMergeFormat(TheSession().word_processor) != nullptr;
}

bool MergesIntoDocuments() {
  const wpmerge::MergeFormat* format = wpmerge::FindMergeFormat(TheSession().word_processor);
  // A code without a merge format gives null, which has to be tested before the family is read.
  return format != nullptr && format->family == wpmerge::Family::kDocument;
}

int SaveMergedDocument(const selection::StepContext& step, std::string_view letter,
                       const std::vector<std::string>& numbers, std::string_view target, bool pdf) {
  return MergeThen(step, letter, numbers, [&](letters::WordProcessorMerge& m) {
    // The capture by reference is enough, since MergeThen calls the function before it returns.
    return m.Save(dos::HostPath(target), pdf);
  });
}

int MergeForWordProcessor(const selection::StepContext& step, std::string_view letter,
                          const std::vector<std::string>& numbers) {
  return TheMerge()(step, letter, numbers);
}

void SetWordProcessorMerge(MergeFunction merge) {
  TheMerge() = merge != nullptr ? merge : MergeWithWordProcessor;
}

}  // namespace ov::tasks
