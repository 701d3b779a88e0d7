#include "settings/options_record.h"

#include <string>

#include "store/record_manager.h"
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

std::optional<OptionsRecord> ReadOptionsRecord() {
  std::string name = kParmFileName;
  store::Handle handle = 0;
  const store::Status open = store::OpenFile(name, store::kOpenReadOnly, &handle);
  if (open != 0 && open != store::kAlreadyOpen) return std::nullopt;
  OptionsRecord record{};
  const store::Status status = store::ReadRecord(handle, kOptionsKey, record);
  if (open == 0) (void)store::CloseFile(handle);
  if (status != 0) return std::nullopt;
  return record;
}

}  // namespace ov::settings
