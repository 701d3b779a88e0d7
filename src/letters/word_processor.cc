#include "letters/word_processor.h"

#include <string>

#include "dictionary/field_list.h"
#include "external/run_command.h"
#include "records/letter_records.h"
#include "session/session.h"

namespace ov::letters {

void EditDocument(ConstByteSpan header) {
  const std::string document = layout::GetText(header, records::LetterField("document"));
  dictionary::FieldListFiles files;
  if (!dictionary::WriteFieldList(document, TheSession().word_processor, &files)) return;
  (void)external::RunBatch(files.batch.path());
}

}  // namespace ov::letters
