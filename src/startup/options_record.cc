#include "startup/options_record.h"

#include <string>

#include "ui/text.h"

namespace ov::startup {

void TakeOptions(ConstByteSpan record, Session* session) {
  session->word_processor = static_cast<char>(record[kOptionsWordProcessor]);

  std::string dir = GetText(Field(record, kOptionsDocumentsDir, kOptionsDocumentsDirWidth));
  ui::TrimRight(dir);
  if (!dir.empty()) dir += '\\';
  session->documents_dir = dir;

  std::string extension =
      "." + GetText(Field(record, kOptionsDocumentExtension, kOptionsDocumentExtensionWidth));
  ui::TrimRight(extension);
  session->document_extension = extension == "." ? "" : extension;
}

}  // namespace ov::startup
