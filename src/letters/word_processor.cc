#include "letters/word_processor.h"

#include <unistd.h>

#include <optional>
#include <string>

#include "dictionary/field_list.h"
#include "external/run_command.h"
#include "platform/dos/path.h"
#include "records/letter_records.h"
#include "session/session.h"

namespace ov::letters {

void EditDocument(ConstByteSpan header) {
  const std::string document = layout::GetText(header, records::LetterField("document"));
  const std::optional<std::string> batch =
      dictionary::WriteFieldList(document, TheSession().word_processor);
  if (!batch) return;
  (void)external::RunBatch(*batch);
  (void)::unlink(dos::HostPath(*batch).c_str());
  (void)::unlink(dos::HostPath("OV3-FLDS." + TheSession().user_id).c_str());
}

}  // namespace ov::letters
