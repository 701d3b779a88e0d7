#include "settings/options_record.h"

#include <string>

#include "ui/text.h"

namespace ov::settings {

void TakeOptions(ConstByteSpan record, Session* session) {
  session->word_processor =
      static_cast<char>(layout::GetByte(record, OptionsField("word processor")));

  std::string dir = layout::GetText(record, OptionsField("documents directory"));
  ui::TrimRight(dir);
  if (!dir.empty()) dir += '\\';
  session->documents_dir = dir;

  std::string extension = "." + layout::GetText(record, OptionsField("document extension"));
  ui::TrimRight(extension);
  session->document_extension = extension == "." ? "" : extension;
}

}  // namespace ov::settings
