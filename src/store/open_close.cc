// Opening and closing files, statistics, and the record manager's start and stop.

#include <algorithm>
#include <cctype>

#include "platform/coding.h"
#include "platform/dos/host_error.h"
#include "platform/dos/path.h"
#include "platform/dos/path_text.h"
#include "store/file_table.h"
#include "store/parameter_file.h"
#include "store/record_manager.h"
#include "store/retry.h"

namespace ov::store {

namespace internal {

long engine_calls = 0;
int busy_answers = 0;

void NoteFailure(Status status) {
  // The ordinary answers are no file failure: they must not bring an old host error back.
  if (status == kKeyNotFound || status == kDuplicateKey || status == kEndOfFile ||
      status == kRecordInUse || status == kFileInUse) {
    return;
  }
  int error = TheEngine().last_os_error();
  if (error != 0) dos::SetLastHostError(error);
}

}  // namespace internal

namespace {

// Offsets of the engine's statistics buffer.
constexpr std::size_t kStatKeyCount = 4;
constexpr std::size_t kStatRecordCount = 6;
constexpr std::size_t kStatFirstSegment = 16;
constexpr std::size_t kStatSegmentSize = 16;
constexpr std::size_t kStatSegmentLength = 2;
constexpr std::size_t kStatSegmentFlags = 4;

// The handle of an open file whose name contains `path` from the start of a path component.
Handle FindOpen(const std::string& path) {
  if (path.empty()) return 0;
  for (Handle h = kFirstHandle; h <= kLastHandle; ++h) {
    const FileControlBlock* fcb = Entry(h);
    if (fcb == nullptr) continue;
    const std::string& name = fcb->file_name;
    for (std::size_t at = name.find(path); at != std::string::npos; at = name.find(path, at + 1)) {
      if (at == 0 || name[at - 1] == '\\' || name[at - 1] == '/' || name[at - 1] == ':') return h;
    }
  }
  return 0;
}

std::string& FailedOpen() {
  static std::string path;
  return path;
}

Handle FreeHandle() {
  for (Handle h = kFirstHandle; h <= kLastHandle; ++h) {
    if (Table()[h] == nullptr) return h;
  }
  return 0;
}

}  // namespace

Status Initialise() {
  for (auto& entry : Table()) entry.reset();
  Initialised() = true;
  std::string parameters(kParameterFileName);
  Handle ignored;
  (void)OpenFile(parameters, kOpenNormal, &ignored);
  return 0;
}

const std::string& FailedOpenPath() { return FailedOpen(); }

Status OpenFile(std::string& path, int mode, Handle* handle) {
  for (char& c : path) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  FailedOpen().clear();
  const bool parameter_file = path.find(kParameterFileName) != std::string::npos;
  if (Handle open = FindOpen(path)) {
    *handle = open;
    return kAlreadyOpen;
  }

  ParameterEntry entry{kParameterKeyLength, kParameterRecordSize, kParameterRecordSize};
  if (!parameter_file) {
    std::string parameter_path =
        std::string(dos::DirectoryPart(path)) + std::string(kParameterFileName);
    Handle parameters;
    Status status = OpenFile(parameter_path, kOpenNormal, &parameters);
    if (status != 0 && status != kAlreadyOpen) return status;  // FailedOpen() names it
    ParameterRecord record{};
    status = ReadRecord(parameters, ParameterKey(path), record);
    if (status != 0) FailedOpen() = path;
    if (status == kKeyNotFound) return kNotInParameterFile;
    if (status != 0) return status;
    entry = DecodeParameterEntry(record);
  }

  Handle free = FreeHandle();
  FailedOpen() = path;
  if (free == 0) return kTableFull;
  auto fcb = std::make_unique<FileControlBlock>();
  fcb->file_name = path;
  const std::string host_path = dos::HostPath(path);
  Status status = Retried([&] { return EngineFor(host_path).Open(host_path, mode, &fcb->file); });
  if (status != 0) return status;

  fcb->record_buffer_length = entry.record_length;
  fcb->minimum_write_length = entry.fixed_length;
  fcb->open_mode = parameter_file ? kOpenNormal : mode;
  fcb->key_length = entry.key_length;
  Table()[free] = std::move(fcb);
  if (!parameter_file) {
    status = FileStatistics(free);
    if (status != 0) {
      Table()[free].reset();
      return status;
    }
  }
  FailedOpen().clear();
  *handle = free;
  return 0;
}

Status CloseFile(Handle handle) {
  if (handle < kFirstHandle || handle > kLastHandle) return kCloseBadHandle;
  FileControlBlock* fcb = Entry(handle);
  if (fcb == nullptr) return kTableFull;
  if (fcb->placeholder) {
    Status status = DeleteRecord(handle, KeyText(fcb->locked_key, fcb->key_length));
    if (status != 0) return status;
    fcb->placeholder = false;
  }
  if (fcb->lock_held) {
    Status status = UnlockRecord(handle, KeyText(fcb->locked_key, fcb->key_length));
    if (status != 0) return status;
  }
  // Dropping the engine's file closes it and releases its lock.
  Table()[handle].reset();
  return 0;
}

Status CloseAll() {
  for (Handle h = kFirstHandle; h <= kLastHandle; ++h) {
    if (Entry(h) == nullptr) continue;
    Status status = CloseFile(h);
    if (status != 0 && status != kNoMemory) return status;
  }
  return Retried([] { return TheEngine().Reset(); });
}

Status FileStatistics(Handle handle) {
  FileControlBlock* fcb = Entry(handle);
  if (fcb == nullptr) return kBadHandle;
  std::array<Byte, recman::File::kStatSize> stat{};
  Status status = Retried([&] { return fcb->file->Stat(stat.data()); });
  if (status != 0) return status;
  ConstByteSpan s(stat);
  // Key 0's length is the sum of its segments' lengths.
  int key_length = 0;
  if (DecodeFixed16(Field(s, kStatKeyCount, 2)) > 0) {
    for (std::size_t at = kStatFirstSegment; at + kStatSegmentSize <= stat.size();
         at += kStatSegmentSize) {
      key_length += DecodeFixed16(Field(s, at + kStatSegmentLength, 2));
      if ((DecodeFixed16(Field(s, at + kStatSegmentFlags, 2)) & recman::kKeySegmented) == 0) break;
    }
  }
  fcb->key_length = std::min(key_length, kKeyBufferSize);
  fcb->record_count = static_cast<long>(DecodeFixed32(Field(s, kStatRecordCount, 4)));
  return 0;
}

int KeyLength(Handle handle) {
  const FileControlBlock* fcb = Entry(handle);
  return fcb == nullptr ? 0 : fcb->key_length;
}

long RecordCount(Handle handle) {
  const FileControlBlock* fcb = Entry(handle);
  return fcb == nullptr ? 0 : fcb->record_count;
}

int RecordLength(Handle handle) {
  const FileControlBlock* fcb = Entry(handle);
  return fcb == nullptr ? 0 : fcb->record_buffer_length;
}

Status StopRecordManager() {
  return EngineCall([] { return TheEngine().Stop(); });
}

void StartRecordManager() { TheEngine().Start(); }

void TEST_AnswerBusy(int count) { internal::busy_answers = count; }

long TEST_EngineCalls() { return internal::engine_calls; }

}  // namespace ov::store
