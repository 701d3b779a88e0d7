#include "dictionary/field_list.h"

#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "dictionary/coded_field_record.h"
#include "dictionary/field_names.h"
#include "messages/messages.h"
#include "platform/dos/environment.h"
#include "platform/dos/path.h"
#include "platform/dos/path_text.h"
#include "records/field_dictionary.h"
#include "session/session.h"
#include "settings/options_record.h"
#include "store/record_manager.h"
#include "ui/text.h"

namespace ov::dictionary {
namespace {

using settings::OptionsField;

constexpr char kHelper[] = "wp-tsr.exe";

// True when `text` would go into a command line as written: no control character and none
// that the command interpreter acts on.
bool SafeInCommand(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 32 ||
        std::string_view("&|<>^%").find(c) != std::string_view::npos) {
      return false;
    }
  }
  return true;
}

// A stream over a private file, closed on every way out; the private file keeps its own
// descriptor until the caller closes it.
class TextFile {
 public:
  explicit TextFile(dos::PrivateFile& file, std::string_view stem) {
    if (file.Create(stem) != 0) return;
    const int fd = ::dup(file.fd());
    if (fd >= 0) stream_ = ::fdopen(fd, "w");
    if (fd >= 0 && stream_ == nullptr) ::close(fd);
  }
  ~TextFile() { (void)Close(); }
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  std::FILE* get() const { return stream_; }
  // True when everything was written and the file closed cleanly.
  bool Close() {
    if (stream_ == nullptr) return false;
    const bool written = std::ferror(stream_) == 0;
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    return written && closed;
  }

 private:
  std::FILE* stream_ = nullptr;
};

// The list of fields: the merge fields, then the contact fields with a CodedFieldRecord.
bool WriteList(dos::PrivateFile& list, std::string_view stem,
               const records::DictionaryBlock& stored, store::Handle dictionary, char digit) {
  TextFile file(list, stem);
  if (file.get() == nullptr) return false;
  for (int i = 0; i < kMergeFieldCount; ++i) {
    std::fprintf(file.get(), "%03d   %-15s\n", kFirstMergeField + i, kMergeFieldNames[i]);
  }
  const bool sub_field_letter = digit == '1' || digit == '4';
  for (int k = 0; k < records::FieldCount(stored); ++k) {
    const std::string field_name = records::EntryAt(stored, k).name;
    const int number = records::kFirstOwnField + k;
    const std::optional<CodedField> coded = ReadCodedField(dictionary, field_name);
    if (!coded) continue;
    if (coded->RepCoded()) {
      for (int s = 1; s <= kRepSubFieldCount; ++s) {
        std::fprintf(file.get(), sub_field_letter ? "%03dS%d %-15s\n" : "%03d.%d %-15s\n", number,
                     s, kRepSubFieldNames[s - 1]);
      }
    } else if (coded->MergeCoded()) {
      std::fprintf(file.get(), "%03d d %15.15s\n", number, field_name.c_str());
    } else {
      std::fprintf(file.get(), "%03d   %15.15s\n", number, field_name.c_str());
    }
  }
  return file.Close();
}

bool WriteBatch(dos::PrivateFile& batch, std::string_view stem, const std::string& list_name,
                std::string_view document, char digit, char helper_option,
                const std::string& program_path) {
  TextFile file(batch, stem);
  if (file.get() == nullptr) return false;
  const bool helper = std::filesystem::is_regular_file(dos::HostPath(kHelper));
  if (!dos::GetEnv("WPTEST")) std::fputs("@echo off\n", file.get());
  if (helper)
    std::fprintf(file.get(), "wp-tsr %s %c %c\n", list_name.c_str(), digit, helper_option);
  const std::size_t slash = program_path.rfind('\\');
  const std::string directory = slash == std::string::npos ? "" : program_path.substr(0, slash);
  const std::string program =
      slash == std::string::npos ? program_path : program_path.substr(slash + 1);
  if (directory.size() >= 2 && std::isalpha(static_cast<unsigned char>(directory[0])) &&
      directory[1] == ':') {
    std::fprintf(file.get(), "%c:\n", directory[0]);
  }
  if (!directory.empty()) std::fprintf(file.get(), "cd %s\n", directory.c_str());
  if (!document.empty()) {
    std::fprintf(file.get(), "%s %s\n", program.c_str(), std::string(document).c_str());
  } else {
    std::fprintf(file.get(), "%s\n", program.c_str());
  }
  if (helper) {
    std::fprintf(file.get(), "%s\n", dos::JoinPath(dos::CurrentDirectory(), "FREE-WP").c_str());
  }
  return file.Close();
}

}  // namespace

bool WriteFieldList(std::string_view document, char digit, FieldListFiles* files) {
  const auto options = settings::ReadOptionsRecord();
  if (!options) return false;
  const char code = static_cast<char>(layout::GetByte(*options, OptionsField("word processor")));
  if (code == 0 || kWordProcessorDigits.find(code) == std::string_view::npos) return false;
  std::string program_path = layout::GetText(*options, OptionsField("word processor path"));
  ui::TrimRight(program_path);
  if (!SafeInCommand(document) || !SafeInCommand(program_path)) return false;

  // Kept open while the coded records are read.
  std::string path = dos::JoinPath(TheSession().database_dir, records::kContactDictionaryFile);
  store::Handle dictionary = 0;
  const store::Status open = store::OpenFile(path, store::kOpenReadOnly, &dictionary);
  records::DictionaryBlock stored{};
  if ((open != 0 && open != store::kAlreadyOpen) ||
      !records::ReadFieldDictionary(records::kContactDictionaryFile, &stored)) {
    if (open == 0) (void)store::CloseFile(dictionary);
    messages::ShowOnMessageLine(records::kMessageNoDictionary);
    return false;
  }

  // The names carry the user id, as the word processor's helper may look for it there.
  char list_stem[16];
  char batch_stem[16];
  const std::string& user = TheSession().user_id;
  std::snprintf(list_stem, sizeof list_stem, "OV3-FLDS-%3.3s", user.c_str());
  std::snprintf(batch_stem, sizeof batch_stem, "OV3-%3.3s", user.c_str());
  const bool listed = WriteList(files->list, list_stem, stored, dictionary, digit);
  if (open == 0) (void)store::CloseFile(dictionary);
  const char helper_option =
      static_cast<char>(layout::GetByte(*options, OptionsField("helper option")));
  if (!listed || !WriteBatch(files->batch, batch_stem, files->list.path(), document, digit,
                             helper_option, program_path)) {
    files->list.Remove();
    files->batch.Remove();
    return false;
  }
  files->list.Close();
  files->batch.Close();
  return true;
}

}  // namespace ov::dictionary
