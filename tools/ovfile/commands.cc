#include "ovfile/commands.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "ovfile/escape.h"
#include "ovfile/key_option.h"
#include "platform/coding.h"

namespace ov::ovfile {
namespace {

using recman::File;
using recman::Status;

constexpr std::size_t kMaxRecord = 65535;
constexpr std::size_t kStatRecordCount = 6;

void Complain(const std::string& path, const std::string& what) {
  std::fprintf(stderr, "ovfile: %s: %s\n", path.c_str(), what.c_str());
}

std::unique_ptr<File> OpenFile(const std::string& path, int mode) {
  std::unique_ptr<File> file;
  Status status = recman::SqliteEngine().Open(path, mode, &file);
  if (status != recman::kOk) {
    Complain(path, "cannot open: " + StatusText(status));
    file.reset();
  }
  return file;
}

bool CheckKeyNumber(const std::string& path, const File& file, int key_number) {
  if (key_number >= 0 && key_number < static_cast<int>(file.spec().keys.size())) return true;
  Complain(path, "no key " + std::to_string(key_number) + " (the file has " +
                     std::to_string(file.spec().keys.size()) + " keys, numbered from 0)");
  return false;
}

std::string Line(const std::vector<std::uint8_t>& data, std::uint16_t length, bool hex) {
  std::string_view bytes(reinterpret_cast<const char*>(data.data()), length);
  return hex ? HexBytes(bytes) : EscapeBytes(bytes);
}

// Calls visit for every record along key_number. The status that ended the walk: 0 at
// the end of the file, otherwise the failure.
template <typename Visit>
Status ForEachRecord(File& file, int key_number, Visit visit) {
  std::uint8_t key[recman::kMaxKeyLength];
  std::vector<std::uint8_t> data(kMaxRecord);
  for (bool first = true;; first = false) {
    std::uint16_t length = static_cast<std::uint16_t>(data.size());
    Status status = first ? file.GetFirst(key_number, key, data.data(), &length)
                          : file.GetNext(key_number, key, data.data(), &length);
    if (status == recman::kEndOfFile) return recman::kOk;
    if (status != recman::kOk) return status;
    visit(data, length);
  }
}

}  // namespace

std::string StatusText(Status status) {
  static const struct {
    Status status;
    const char* text;
  } kTexts[] = {
      {recman::kOk, "success"},
      {recman::kInvalidOperation, "invalid operation"},
      {recman::kIoError, "I/O error or damaged file"},
      {recman::kFileNotOpen, "file not open"},
      {recman::kKeyNotFound, "key not found"},
      {recman::kDuplicateKey, "duplicate key"},
      {recman::kInvalidKeyNumber, "invalid key number"},
      {recman::kInvalidPositioning, "no current record"},
      {recman::kEndOfFile, "end of file"},
      {recman::kModifiableKeyChanged, "key may not be changed"},
      {recman::kInvalidFileName, "invalid file name"},
      {recman::kFileNotFound, "file not found"},
      {recman::kDiskFull, "disk full"},
      {recman::kInactive, "record manager inactive"},
      {recman::kKeyBufferTooShort, "key buffer too short"},
      {recman::kDataBufferTooShort, "record length does not fit the file"},
      {recman::kPageSizeError, "invalid page size"},
      {recman::kCreateIoError, "cannot create the file"},
      {recman::kInvalidKeyPosition, "key outside the record length"},
      {recman::kInvalidRecordLength, "invalid record length"},
      {recman::kInvalidKeyLength, "invalid key"},
      {recman::kNotARecordFile, "not a record file"},
      {recman::kInvalidRecordAddress, "no record at that position"},
      {recman::kAccessDenied, "access denied"},
      {recman::kRecordInUse, "record in use"},
      {recman::kFileInUse, "file in use"},
  };
  std::string text = "status " + std::to_string(status);
  for (const auto& entry : kTexts) {
    if (entry.status == status) return text + " (" + entry.text + ")";
  }
  return text;
}

int Stat(const std::string& path) {
  std::unique_ptr<File> file = OpenFile(path, recman::kOpenReadOnly);
  if (file == nullptr) return kExitFailure;
  std::uint8_t stat[File::kStatSize];
  Status status = file->Stat(stat);
  if (status != recman::kOk) {
    Complain(path, "cannot read statistics: " + StatusText(status));
    return kExitFailure;
  }
  const recman::FileSpec& spec = file->spec();
  // A variable-length file's record length is its longest record, found by reading them all.
  std::size_t longest = spec.record_length;
  if (spec.variable_length) {
    status = ForEachRecord(*file, 0, [&](const std::vector<std::uint8_t>&, std::uint16_t n) {
      longest = std::max<std::size_t>(longest, n);
    });
    if (status != recman::kOk) {
      Complain(path, "cannot read the records: " + StatusText(status));
      return kExitFailure;
    }
  }
  std::printf("records:        %u\n", DecodeFixed32(ConstByteSpan(stat).subspan(kStatRecordCount)));
  std::printf("record length:  %zu%s\n", longest,
              spec.variable_length ? " (longest record stored)" : "");
  std::printf("fixed length:   %u\n", spec.record_length);
  std::printf("page size:      %u\n", spec.page_size);
  std::printf("records are:    %s\n", spec.variable_length ? "variable length" : "fixed length");
  if (spec.scratch) std::printf("scratch file:   yes\n");
  std::printf("keys:           %zu\n", spec.keys.size());
  for (std::size_t k = 0; k < spec.keys.size(); ++k) {
    const recman::KeySpec& key = spec.keys[k];
    std::uint16_t flags = key.segments[0].flags;
    std::printf("key %zu: length %u, %s, %s\n", k, key.length(),
                flags & recman::kKeyDuplicates ? "duplicates" : "unique",
                flags & recman::kKeyModifiable ? "modifiable" : "not modifiable");
    for (std::size_t s = 0; s < key.segments.size(); ++s) {
      const recman::KeySegment& segment = key.segments[s];
      std::string letters = FlagLetters(segment.flags);
      std::printf("  segment %zu: offset %u, length %u, %s, flags %s\n", s, segment.position,
                  segment.length, SegmentType(segment.flags).c_str(),
                  letters.empty() ? "-" : letters.c_str());
    }
  }
  return kExitOk;
}

int Dump(const std::string& path, int key_number, bool hex) {
  std::unique_ptr<File> file = OpenFile(path, recman::kOpenReadOnly);
  if (file == nullptr) return kExitFailure;
  if (!CheckKeyNumber(path, *file, key_number)) return kExitUsage;
  Status status =
      ForEachRecord(*file, key_number, [&](const std::vector<std::uint8_t>& data, std::uint16_t n) {
        std::string line = Line(data, n, hex) + "\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
      });
  if (status != recman::kOk) {
    Complain(path, "reading stopped: " + StatusText(status));
    return kExitFailure;
  }
  return kExitOk;
}

int Get(const std::string& path, const std::string& key_text, int key_number, bool hex) {
  std::unique_ptr<File> file = OpenFile(path, recman::kOpenReadOnly);
  if (file == nullptr) return kExitFailure;
  if (!CheckKeyNumber(path, *file, key_number)) return kExitUsage;
  std::string key;
  if (!UnescapeBytes(key_text, &key)) {
    Complain(path, "the key has a bad escape (write \\\\ or \\xHH)");
    return kExitUsage;
  }
  const std::size_t key_length = file->spec().keys[key_number].length();
  if (key.size() > key_length) {
    Complain(path, "the key is longer than key " + std::to_string(key_number) + " (" +
                       std::to_string(key_length) + " bytes)");
    return kExitUsage;
  }
  key.resize(key_length, ' ');
  std::uint8_t key_buffer[recman::kMaxKeyLength];
  std::copy(key.begin(), key.end(), key_buffer);
  std::vector<std::uint8_t> data(kMaxRecord);
  std::uint16_t length = static_cast<std::uint16_t>(data.size());
  Status status = file->GetEqual(key_number, key_buffer, data.data(), &length);
  if (status != recman::kOk) {
    Complain(path, StatusText(status));
    return kExitFailure;
  }
  std::string line = Line(data, length, hex) + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  return kExitOk;
}

int Load(const std::string& path, bool hex, std::istream& in) {
  std::unique_ptr<File> file = OpenFile(path, recman::kOpenNormal);
  if (file == nullptr) return kExitFailure;
  int failed = 0;
  std::string line, record;
  for (int number = 1; std::getline(in, line); ++number) {
    // The dump form never holds a raw carriage return: it comes from a CR LF line end.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string text;
    bool loaded = false;
    if (!(hex ? UnhexBytes(line, &record) : UnescapeBytes(line, &record))) {
      text = hex ? "not hex digits" : "bad escape (write \\\\ or \\xHH)";
    } else if (record.size() > kMaxRecord) {
      text = "longer than 65535 bytes";
    } else {
      std::uint8_t key[recman::kMaxKeyLength];
      Status status = file->Insert(reinterpret_cast<const std::uint8_t*>(record.data()),
                                   static_cast<std::uint16_t>(record.size()), 0, key);
      loaded = status == recman::kOk;
      text = StatusText(status);
    }
    if (!loaded) ++failed;
    std::printf("line %d: %s\n", number, text.c_str());
  }
  if (failed > 0) {
    Complain(path, std::to_string(failed) + " line(s) not loaded");
    return kExitFailure;
  }
  return kExitOk;
}

int Create(const std::string& path, const recman::FileSpec& spec, bool replace) {
  std::error_code error;
  if (!replace && std::filesystem::exists(path, error)) {
    Complain(path, "exists already (--replace replaces it)");
    return kExitFailure;
  }
  Status status = recman::SqliteEngine().Create(path, spec);
  if (status != recman::kOk) {
    Complain(path, "cannot create: " + StatusText(status));
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace ov::ovfile
