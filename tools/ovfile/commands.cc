#include "ovfile/commands.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "ovfile/escape.h"
#include "ovfile/key_option.h"
#include "ovfile/line_reader.h"
#include "platform/coding.h"
#include "platform/dos/host_error.h"
#include "platform/dos/path.h"
#include "platform/dos/path_text.h"
#include "platform/dos/regular_file.h"
#include "store/record_manager.h"

namespace ov::ovfile {
namespace {

using recman::File;
using recman::Status;

constexpr std::size_t kMaxRecord = 65535;
constexpr std::size_t kStatRecordCount = 6;
constexpr char kParameterFileName[] = "BTPARMS.SYS";
// A load commits its records in groups, each in one transaction: large enough that commits
// cost little, small enough that other programs wait at most some tenths of a second.
constexpr std::size_t kGroupRecords = 20000;
constexpr std::size_t kGroupBytes = 8 << 20;

void Complain(const std::string& path, const std::string& what) {
  std::fprintf(stderr, "ovfile: %s: %s\n", path.c_str(), what.c_str());
}

// A failure's status on the file at `path`, with the host's reason when its engine kept one,
// and the server's or the setting's when a server keeps the file.
std::string FailureText(const std::string& path, Status status) {
  if (&store::EngineFor(path) != &recman::SqliteEngine() && !recman::PgEngineMessage().empty()) {
    std::string message = recman::PgEngineMessage();
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
      message.pop_back();
    }
    return StatusText(status) + ": " + message;
  }
  int error = store::EngineFor(path).last_os_error();
  bool host_failure =
      status == recman::kIoError || status == recman::kCreateIoError || status == recman::kDiskFull;
  if (!host_failure || error == 0) return StatusText(status);
  return dos::HostErrorText(error) + " (status " + std::to_string(status) + ")";
}

// Why the host denies the engine a readable file: it needs to write in the directory or the
// file (its journal files). "" when both are writable.
std::string WriteRefusal(const std::string& path) {
  std::string directory(dos::DirectoryPart(path));
  if (access(directory.empty() ? "." : directory.c_str(), W_OK) != 0) {
    return "its directory is not writable: " + dos::HostErrorText(errno);
  }
  if (access(path.c_str(), W_OK) != 0) return "it is not writable: " + dos::HostErrorText(errno);
  return "";
}

// A plain open before the engine's: it refuses a directory, FIFO or device at once, never
// waiting on a FIFO, and gives the host's reason when the file cannot be read (or written,
// with O_RDWR). false after complaining "<failing>: <reason>"; true also for a missing file,
// which the engine reports.
bool PlainOpen(const std::string& path, int flags, const std::string& failing) {
  int fd = dos::OpenRegularFile(path, flags);
  if (fd >= 0) close(fd);
  if (fd >= 0 || errno == ENOENT) return true;
  Complain(path, failing + ": " + dos::OpenErrorText(errno));
  return false;
}

std::unique_ptr<File> OpenFile(const std::string& path, int mode) {
  if (!PlainOpen(path, mode == recman::kOpenReadOnly ? O_RDONLY : O_RDWR, "cannot open")) {
    return nullptr;
  }
  std::unique_ptr<File> file;
  Status status = store::EngineFor(path).Open(path, mode, &file);
  if (status == recman::kOk) return file;
  std::string refusal = status == recman::kAccessDenied ? WriteRefusal(path) : "";
  Complain(path, "cannot open: " + (refusal.empty() ? FailureText(path, status)
                                                    : refusal + ", " + StatusText(status)));
  return nullptr;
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

// Whether an existing path may be replaced by a new record file: only when it is one.
// Complains otherwise.
bool IsRecordFile(const std::string& path) {
  const std::string only = "; --replace replaces only a record file";
  int error = dos::CheckRegularFile(path);
  if (error != 0) {
    Complain(path, dos::OpenErrorText(error) + only);
    return false;
  }
  std::unique_ptr<File> file;
  Status status = store::EngineFor(path).Open(path, recman::kOpenReadOnly, &file);
  if (status != recman::kOk) {
    Complain(path, "cannot be replaced: " + FailureText(path, status) + only);
    return false;
  }
  return true;
}

// Whether a record file, or anything else, is at path: on the host, or on the server the
// directory names.
bool Exists(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) return true;
  std::unique_ptr<File> file;
  return store::EngineFor(path).Open(path, recman::kOpenReadOnly, &file) == recman::kOk;
}

// The record count from the file's statistics, or -1 (after complaining).
long RecordCount(const std::string& path, File& file) {
  std::uint8_t stat[File::kStatSize];
  Status status = file.Stat(stat);
  if (status == recman::kOk) return DecodeFixed32(ConstByteSpan(stat + kStatRecordCount, 4));
  Complain(path, "cannot read statistics: " + FailureText(path, status));
  return -1;
}

// The programs open a file only through its entry in the BTPARMS.SYS of its directory; in
// a directory that has none, ovfile makes none. 0, or the status of the failure.
Status EnterInParameterFile(const std::string& path, const recman::FileSpec& spec) {
  std::string parameters = std::string(dos::DirectoryPart(path)) + kParameterFileName;
  struct stat st;
  if (strcasecmp(std::string(dos::NamePart(path)).c_str(), kParameterFileName) == 0 ||
      stat(dos::HostPath(parameters).c_str(), &st) != 0) {
    return recman::kOk;
  }
  // A variable-length record may be as long as any record.
  int largest = spec.variable_length ? static_cast<int>(kMaxRecord) : spec.record_length;
  return store::EnterInParameterFile(path, spec.keys[0].length(), largest, spec.record_length);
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
  // A short key is padded as the file's keys are: with blanks, else with zero bytes.
  std::vector<std::uint8_t> data(kMaxRecord);
  std::uint16_t length = 0;
  Status status = recman::kKeyNotFound;
  for (char pad : {' ', '\0'}) {
    std::uint8_t key_buffer[recman::kMaxKeyLength] = {};
    std::copy(key.begin(), key.end(), key_buffer);
    std::fill(key_buffer + key.size(), key_buffer + key_length, static_cast<std::uint8_t>(pad));
    length = static_cast<std::uint16_t>(data.size());
    status = file->GetEqual(key_number, key_buffer, data.data(), &length);
    if (status != recman::kKeyNotFound || key.size() == key_length) break;
  }
  if (status != recman::kOk) {
    Complain(path, StatusText(status));
    return kExitFailure;
  }
  std::string line = Line(data, length, hex) + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  return kExitOk;
}

int Load(const std::string& path, bool hex, int input_fd) {
  std::unique_ptr<File> file = OpenFile(path, recman::kOpenNormal);
  if (file == nullptr) return kExitFailure;
  // The reports of the group in work, written once its fate is known.
  struct Report {
    int line;
    bool loaded;
    std::string text;
  };
  std::vector<Report> group;
  std::size_t group_bytes = 0;
  bool bulk = false;
  int failed = 0;
  // A full disk ends the load after the line it happened at: what follows could not be
  // stored either.
  int full_at = 0;
  auto end_group = [&] {
    Status status = bulk ? file->EndBulk() : recman::kOk;
    bulk = false;
    if (status == recman::kDiskFull && full_at == 0 && !group.empty()) full_at = group.back().line;
    // A group that failed to commit keeps none of its records: each run of lines it undid
    // is reported on one line.
    const std::string undone = "not stored: " + FailureText(path, status);
    for (std::size_t i = 0; i < group.size(); ++i) {
      if (!group[i].loaded || status == recman::kOk) {
        if (!group[i].loaded) ++failed;
        std::printf("line %d: %s\n", group[i].line, group[i].text.c_str());
        continue;
      }
      const std::size_t first = i;
      while (i + 1 < group.size() && group[i + 1].loaded) ++i;
      failed += static_cast<int>(i - first + 1);
      if (i == first) {
        std::printf("line %d: %s\n", group[i].line, undone.c_str());
      } else {
        std::printf("lines %d-%d: %s\n", group[first].line, group[i].line, undone.c_str());
      }
    }
    std::fflush(stdout);
    group.clear();
    group_bytes = 0;
  };

  LineReader reader(input_fd);
  std::string line, record;
  for (int number = 1; full_at == 0 && reader.Next(&line); ++number) {
    // The dump form never holds a raw carriage return: it comes from a CR LF line end.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Without bulk work (the file stays busy) each record commits on its own.
    if (!bulk) bulk = file->BeginBulk() == recman::kOk;
    Report report{number, false, ""};
    // An I/O failure may have undone the whole group: it ends there, so that what follows
    // is not taken for part of it.
    bool broken = false;
    if (!(hex ? UnhexBytes(line, &record) : UnescapeBytes(line, &record))) {
      report.text = hex ? "not hex digits" : "bad escape (write \\\\ or \\xHH)";
    } else if (record.size() > kMaxRecord) {
      report.text = "longer than 65535 bytes";
    } else {
      std::uint8_t key[recman::kMaxKeyLength];
      Status status = file->Insert(reinterpret_cast<const std::uint8_t*>(record.data()),
                                   static_cast<std::uint16_t>(record.size()), 0, key);
      report.loaded = status == recman::kOk;
      report.text = report.loaded ? StatusText(status) : FailureText(path, status);
      broken = status == recman::kIoError || status == recman::kDiskFull;
      if (status == recman::kDiskFull) full_at = number;
      group_bytes += record.size();
    }
    group.push_back(std::move(report));
    if (broken || group.size() >= kGroupRecords || group_bytes >= kGroupBytes || !reader.Ready()) {
      end_group();
    }
  }
  end_group();
  if (reader.error() != 0) {
    Complain(path, "reading the input stopped: " + dos::HostErrorText(reader.error()));
    return kExitFailure;
  }
  if (full_at != 0) {
    Complain(path, "the disk is full: the load stopped after line " + std::to_string(full_at));
  }
  if (failed > 0) {
    Complain(path, std::to_string(failed) + " line(s) not loaded");
    return kExitFailure;
  }
  return full_at != 0 ? kExitFailure : kExitOk;
}

int Check(const std::string& path) {
  if (!PlainOpen(path, O_RDONLY, "cannot check")) return kExitFailure;
  std::vector<std::string> problems;
  Status status = store::EngineFor(path).Check(path, &problems);
  if (status != recman::kOk) {
    Complain(path, "cannot check: " + FailureText(path, status));
    return kExitFailure;
  }
  for (const std::string& problem : problems) std::printf("%s\n", problem.c_str());
  if (problems.empty()) {
    std::printf("no problems found\n");
    return kExitOk;
  }
  Complain(path, std::to_string(problems.size()) + " problem(s)");
  return kExitFailure;
}

int Create(const std::string& path, const recman::FileSpec& spec, bool replace) {
  if (Exists(path)) {
    if (!replace) {
      Complain(path, "exists already (--replace replaces it)");
      return kExitFailure;
    }
    if (!IsRecordFile(path)) return kExitFailure;
  }
  Status status = store::EngineFor(path).Create(path, spec);
  if (status != recman::kOk) {
    Complain(path, "cannot create: " + FailureText(path, status));
    return kExitFailure;
  }
  status = EnterInParameterFile(path, spec);
  if (status != recman::kOk) {
    Complain(path, "created, but not entered in the BTPARMS.SYS beside it: " + StatusText(status));
    return kExitFailure;
  }
  return kExitOk;
}

int Copy(const std::string& from, const std::string& to, bool replace) {
  std::unique_ptr<File> source = OpenFile(from, recman::kOpenReadOnly);
  if (source == nullptr) return kExitFailure;
  // The records in the order they were inserted (by position), so that records with equal
  // values of a duplicate key keep their order on every key.
  std::vector<std::pair<recman::Position, std::string>> records;
  Status status =
      ForEachRecord(*source, 0, [&](const std::vector<std::uint8_t>& data, std::uint16_t length) {
        recman::Position position = 0;
        source->GetPosition(&position);
        records.emplace_back(position,
                             std::string(reinterpret_cast<const char*>(data.data()), length));
      });
  if (status != recman::kOk) {
    Complain(from, "cannot read: " + FailureText(from, status));
    return kExitFailure;
  }
  std::sort(records.begin(), records.end());
  const long count = RecordCount(from, *source);
  if (count < 0) return kExitFailure;
  if (count != static_cast<long>(records.size())) {
    Complain(from, "holds " + std::to_string(records.size()) + " records but counts " +
                       std::to_string(count) + " (ovfile check tells more); nothing copied");
    return kExitFailure;
  }

  if (Exists(to)) {
    if (!replace) {
      Complain(to, "exists already (--replace replaces it)");
      return kExitFailure;
    }
    if (!IsRecordFile(to)) return kExitFailure;
  }
  status = store::EngineFor(to).Create(to, source->spec());
  if (status != recman::kOk) {
    Complain(to, "cannot create: " + FailureText(to, status));
    return kExitFailure;
  }
  std::unique_ptr<File> target = OpenFile(to, recman::kOpenNormal);
  if (target == nullptr) return kExitFailure;
  std::uint8_t key[recman::kMaxKeyLength];
  for (std::size_t at = 0; at < records.size();) {
    // Without bulk work (the file stays busy) each record commits on its own.
    const bool bulk = target->BeginBulk() == recman::kOk;
    std::size_t in_group = 0, bytes = 0;
    while (status == recman::kOk && at < records.size() && in_group < kGroupRecords &&
           bytes < kGroupBytes) {
      const std::string& record = records[at++].second;
      status = target->Insert(reinterpret_cast<const std::uint8_t*>(record.data()),
                              static_cast<std::uint16_t>(record.size()), 0, key);
      ++in_group;
      bytes += record.size();
    }
    Status ended = bulk ? target->EndBulk() : recman::kOk;
    if (status == recman::kOk) status = ended;
    if (status != recman::kOk) {
      Complain(to, "copy stopped: " + FailureText(to, status) + "; the copy is incomplete");
      return kExitFailure;
    }
  }

  // The check: the same count, and the same records in the same order along every key.
  const long copied = RecordCount(to, *target);
  if (copied < 0) return kExitFailure;
  if (copied != count) {
    Complain(to, "counts " + std::to_string(copied) + " records, not " + std::to_string(count));
    return kExitFailure;
  }
  for (int k = 0; k < static_cast<int>(source->spec().keys.size()); ++k) {
    std::vector<std::string> order[2];
    File* files[2] = {source.get(), target.get()};
    for (int f = 0; f < 2 && status == recman::kOk; ++f) {
      status = ForEachRecord(
          *files[f], k, [&](const std::vector<std::uint8_t>& data, std::uint16_t length) {
            order[f].emplace_back(reinterpret_cast<const char*>(data.data()), length);
          });
    }
    if (status != recman::kOk) {
      Complain(to, "cannot check the copy: " + StatusText(status));
      return kExitFailure;
    }
    if (order[0] != order[1]) {
      Complain(to, "the order of key " + std::to_string(k) + " differs from " + from);
      return kExitFailure;
    }
  }
  std::printf("%ld records copied; counts and the order of %zu key(s) agree\n", count,
              source->spec().keys.size());
  return kExitOk;
}

}  // namespace ov::ovfile
