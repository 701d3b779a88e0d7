/*
 * Opens a letter's document for editing by one of two routes, chosen by the session's word
 * processor code. The document family gets the file itself through OpenInWordProcessor; other
 * codes, including one with no known format, get a field list and a batch file. Failures are not
 * returned to the caller.
 */
#include "letters/word_processor.h"

#include <filesystem>
#include <string>

#include "dictionary/field_list.h"
#include "external/run_command.h"
#include "letters/word_processor_merge.h"
#include "platform/dos/path.h"
#include "records/letter_records.h"
#include "session/session.h"
#include "ui/text.h"
#include "wpmerge/merge_formats.h"

namespace ov::letters {

void EditDocument(ConstByteSpan header) {
  const std::string document = layout::GetText(header, records::LetterField("document"));
  const wpmerge::MergeFormat* format = wpmerge::FindMergeFormat(TheSession().word_processor);
  if (format != nullptr && format->family == wpmerge::Family::kDocument) {
    // Writer and Word are started on the document itself, by its full path: they run in
    // their own directory.
    std::string path = document;
    ui::TrimRight(path);
    std::error_code error;
    const std::string host = std::filesystem::absolute(dos::HostPath(path), error).string();
    if (!path.empty() && !error) (void)OpenInWordProcessor(/*attended=*/true, host);
    return;
  }
  // Declared outside the call that fills it, so it outlives the batch run that uses its path.
  dictionary::FieldListFiles files;
  if (!dictionary::WriteFieldList(document, TheSession().word_processor, &files)) return;
  (void)external::RunBatch(files.batch.path());
}

}  // namespace ov::letters
