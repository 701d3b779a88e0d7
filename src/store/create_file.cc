// Creating one-key files and their BTPARMS.SYS entries.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>

#include "platform/coding.h"
#include "platform/dos/host_error.h"
#include "platform/dos/path.h"
#include "platform/dos/path_text.h"
#include "store/file_table.h"
#include "store/parameter_file.h"
#include "store/record_manager.h"
#include "store/retry.h"

namespace ov::store {
namespace {

constexpr int kPageStep = 512;
constexpr int kLargestPage = 4096;
constexpr int kPageOverhead = 6;
constexpr int kMinKeysPerPage = 8;
constexpr int kSortEntryExtra = 5;  // the 4-byte position and a zero byte
constexpr std::uint16_t kRecordKeyPosition = 2;
constexpr std::uint16_t kSortKeyPosition = 4;

// UPPER.ALT: a signature byte, 8 bytes of name, the 256-byte table.
constexpr const char* kCollatingFileName = "UPPER.ALT";
constexpr std::size_t kCollatingFileSize = 265;
constexpr std::uint8_t kCollatingSignature = 0xAC;
constexpr std::size_t kCollatingTableOffset = 9;
static_assert(kCollatingTableOffset + 256 == kCollatingFileSize);

bool Contains(std::string_view path, std::string_view part) {
  return path.find(part) != std::string_view::npos;
}

// The page size with the least waste for records of `fixed_length` bytes (the smallest on a
// tie), big enough for 8 keys, at most 4096; one step more when a variable-length file's
// largest record would not fit its page (within 4096); at least 1024 for the contact and
// company files.
int ChoosePageSize(const std::string& path, int fixed_length, int record_length, int key_length,
                   bool variable) {
  int best_waste = kLargestPage;
  int page = kPageStep;
  for (int p = kPageStep; p <= kLargestPage; p += kPageStep) {
    int waste = (p - kPageOverhead) % fixed_length;
    if (waste < best_waste) {
      best_waste = waste;
      page = p;
    }
  }
  while (page / key_length < kMinKeysPerPage && page < kLargestPage) page += kPageStep;
  if (variable && page - kPageOverhead < record_length) page += kPageStep;
  if ((Contains(path, "P1.DAT") || Contains(path, "P2.DAT") || Contains(path, "PX.TMP")) &&
      page < 1024) {
    page = 1024;
  }
  return std::min(page, kLargestPage);
}

// Reads the alternate collating table of UPPER.ALT in the current directory.
Status ReadCollatingTable(std::array<std::uint8_t, 256>* table) {
  std::FILE* file = std::fopen(dos::HostPath(kCollatingFileName).c_str(), "rb");
  if (file == nullptr) {
    dos::SetLastHostError(errno);
    return kNoCollatingTable;
  }
  std::array<std::uint8_t, kCollatingFileSize> bytes{};
  std::size_t n = std::fread(bytes.data(), 1, bytes.size(), file);
  if (std::fclose(file) != 0) {
    dos::SetLastHostError(errno);
    return static_cast<Status>(kCloseCollatingTable + errno);
  }
  if (n != bytes.size() || bytes[0] != kCollatingSignature) return kNoCollatingTable;
  std::copy(bytes.begin() + kCollatingTableOffset, bytes.end(), table->begin());
  return 0;
}

}  // namespace

Status EnterInParameterFile(const std::string& path, int key_length, int record_length,
                            int fixed_length) {
  std::string parameter_path =
      std::string(dos::DirectoryPart(path)) + std::string(kParameterFileName);
  // A private open: the parameter file may also be open in the table. Whether it exists is
  // the engine's to say (on a server it is no file of this machine); a missing one is made.
  std::unique_ptr<recman::File> file;
  const std::string host_path = dos::HostPath(parameter_path);
  auto open = [&] {
    return Retried([&] { return EngineFor(host_path).Open(host_path, kOpenNormal, &file); });
  };
  Status status = open();
  if (status == kFileNotFound) {
    status =
        CreateFile(parameter_path, kParameterKeyLength, kParameterRecordSize, kParameterRecordSize);
    if (status == 0) status = open();
  }
  if (status != 0) return status;

  ParameterRecord record = EncodeParameterEntry(path, {key_length, fixed_length, record_length});
  KeyBuffer key = BuildKey(ParameterKey(path), kParameterKeyLength);
  status =
      Retried([&] { return file->Insert(record.data(), kParameterRecordSize, 0, key.data()); });
  if (status != kDuplicateKey) return status;
  ParameterRecord old{};
  status = Retried([&] {
    std::uint16_t length = kParameterRecordSize;
    return file->GetEqual(0, key.data(), old.data(), &length);
  });
  if (status != 0) return status;
  return Retried([&] { return file->Update(record.data(), kParameterRecordSize, 0, key.data()); });
}

Status CreateFile(std::string path, int key_length, int record_length, int fixed_length) {
  for (char& c : path) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (dos::DirectoryPart(path).empty()) path = dos::CurrentDirectory() + "\\" + path;
  if (key_length <= 0 || key_length > recman::kMaxKeyLength) return kInvalidKeyLength;

  const bool sort_file = record_length == 0;
  if (sort_file) record_length = fixed_length = key_length + kSortEntryExtra;
  const bool variable = record_length != fixed_length;
  // A variable-length file keeps 4 bytes more of fixed part.
  if (variable) fixed_length += 4;
  if (fixed_length <= 0 || fixed_length > 65535 || record_length > 65535) {
    return recman::kInvalidRecordLength;
  }

  recman::FileSpec spec;
  spec.record_length = static_cast<std::uint16_t>(fixed_length);
  spec.variable_length = variable;
  spec.scratch = sort_file;
  recman::KeySegment segment;
  segment.position = sort_file ? kSortKeyPosition : kRecordKeyPosition;
  segment.length = static_cast<std::uint16_t>(key_length);
  if (!(Contains(path, "DDB") || Contains(path, "CODES") || Contains(path, "PARM"))) {
    segment.flags = recman::kKeyAlternate;
    Status status = ReadCollatingTable(&spec.alternate);
    if (status != 0) return status;
  }
  spec.keys.push_back(recman::KeySpec{{segment}});

  const std::string host_path = dos::HostPath(path);
  int page = ChoosePageSize(path, fixed_length, record_length, key_length, variable);
  Status status;
  for (;;) {
    spec.page_size = static_cast<std::uint16_t>(page);
    status = Retried([&] { return EngineFor(host_path).Create(host_path, spec); });
    // A key too long for the page: the next page size, as long as there is one.
    if (status != kInvalidKeyLength || page + kPageStep > kLargestPage) break;
    page += kPageStep;
  }
  if (status != 0 || Contains(path, kParameterFileName)) return status;
  return EnterInParameterFile(path, key_length, record_length, fixed_length);
}

}  // namespace ov::store
