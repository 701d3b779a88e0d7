#include "tools/ovsetup/database_files.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "platform/dos/path.h"
#include "records/activity_record.h"
#include "selection/task_records.h"
#include "store/record_manager.h"
#include "tools/ovsetup/installation.h"

namespace ov::setup {

namespace {

using recman::KeySegment;
using recman::KeySpec;

constexpr std::uint16_t kAlternate = recman::kKeyAlternate;
constexpr std::uint16_t kSecondary =
    recman::kKeyAlternate | recman::kKeyDuplicates | recman::kKeyModifiable;

struct FileTable {
  const char* name;
  int fixed;
  int largest;  // above fixed: a variable-length file
  std::vector<KeySpec> keys;
};

KeySpec Key(std::uint16_t position, std::uint16_t length, std::uint16_t flags) {
  return KeySpec{{KeySegment{position, length, flags}}};
}

KeySpec Segments(std::vector<std::pair<std::uint16_t, std::uint16_t>> parts) {
  KeySpec key;
  for (const auto& [position, length] : parts)
    key.segments.push_back({position, length, kSecondary});
  return key;
}

const std::vector<FileTable>& Files() {
  constexpr int kDefinitionHeader = 704;
  constexpr int kDefinitionLargest = 13310;
  static const std::vector<FileTable> files = {
      {"P1.DAT",
       kContactRecordLength,
       kContactRecordLength,
       {Key(2, 10, kAlternate), Key(12, 30, kSecondary), Key(215, 20, kSecondary),
        Key(154, 10, kSecondary), Key(396, 10, kSecondary)}},
      {"P2.DAT",
       kContactRecordLength,
       kContactRecordLength,
       {Key(2, 10, kAlternate), Key(12, 30, kSecondary)}},
      {"P3.DAT",
       kCodeRecordLength,
       kCodeRecordLength,
       {Key(2, 10, kAlternate), Segments({{2, 1}, {12, 20}, {2, 10}})}},
      {"P4.DAT",
       static_cast<int>(records::kActivityFixedSize),
       static_cast<int>(records::kActivityStoredMax),
       {Key(2, 19, kAlternate), Segments({{57, 10}, {12, 9}})}},
      {"P5.DAT",
       kDefinitionHeader,
       kDefinitionHeader,
       {Key(2, 7, kAlternate), Segments({{2, 1}, {kLetterFolderOffset, 6}, {3, 6}})}},
      {"P6.DAT", 14, kDefinitionLargest, {Key(2, 9, kAlternate)}},
      {"CP5.DAT",
       kDefinitionHeader,
       kDefinitionHeader,
       {Key(2, 7, kAlternate), Segments({{2, 1}, {kLetterFolderOffset, 6}, {3, 6}})}},
      {"CP6.DAT", 14, kDefinitionLargest, {Key(2, 9, kAlternate)}},
      {"CP7.DAT",
       2 + static_cast<int>(selection::kTaskKeyLength),
       65535,
       {Key(2, static_cast<std::uint16_t>(selection::kTaskKeyLength), kAlternate)}},
  };
  return files;
}

const FileTable* Find(const std::string& name) {
  for (const FileTable& file : Files()) {
    if (name == file.name) return &file;
  }
  return nullptr;
}

}  // namespace

recman::FileSpec DatabaseFileSpec(const std::string& name) {
  recman::FileSpec spec;
  const FileTable* file = Find(name);
  if (file == nullptr) return spec;
  spec.record_length = static_cast<std::uint16_t>(file->fixed);
  spec.variable_length = file->largest > file->fixed;
  spec.keys = file->keys;
  const auto collating = UpperCollatingTable();
  std::memcpy(spec.alternate.data(), collating.data() + 9, spec.alternate.size());
  return spec;
}

std::string MakeDatabaseFiles(const std::string& directory) {
  for (const FileTable& file : Files()) {
    std::string path = dos::CurrentDirectory() + "\\" + directory + "\\" + file.name;
    for (char& c : path) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string host = dos::HostPath(path);
    store::Status status = store::EngineFor(host).Create(host, DatabaseFileSpec(file.name));
    if (status == 0) {
      status = store::EnterInParameterFile(path, file.keys[0].length(), file.largest, file.fixed);
    }
    if (status != 0) {
      return "creating " + directory + "/" + file.name + " failed with status " +
             std::to_string(status);
    }
  }
  return "";
}

}  // namespace ov::setup
