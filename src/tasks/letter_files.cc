#include "tasks/letter_files.h"

#include <string>

#include "platform/dos/path_text.h"
#include "records/field_dictionary.h"
#include "session/session.h"
#include "settings/options_record.h"

namespace ov::tasks {

LetterStepFiles::LetterStepFiles()
    : ddb(dos::JoinPath(TheSession().database_dir, records::kContactDictionaryFile),
          store::kOpenReadOnly),
      p3(dos::JoinPath(TheSession().database_dir, "P3.DAT"), store::kOpenReadOnly),
      p5(dos::JoinPath(TheSession().definitions_dir, "P5.DAT"), store::kOpenReadOnly),
      p6(dos::JoinPath(TheSession().definitions_dir, "P6.DAT"), store::kOpenReadOnly),
      parm(settings::kParmFileName, store::kOpenReadOnly) {}

bool LetterStepFiles::Opened() const {
  const std::pair<const store::ScopedFile*, const char*> files[] = {
      {&ddb, records::kContactDictionaryFile},
      {&p3, "P3.DAT"},
      {&p5, "P5.DAT"},
      {&p6, "P6.DAT"},
      {&parm, "PARM.SYS"}};
  for (const auto& [file, name] : files) {
    if (!file->ok()) {
      (void)store::ReportFileError(std::string("open ") + name, 0, file->status());
      return false;
    }
  }
  return true;
}

}  // namespace ov::tasks
