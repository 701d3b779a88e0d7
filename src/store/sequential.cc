// Sequential reading along a key: start, read next and previous (walk.h), and the handle's
// keys.

#include <algorithm>
#include <cstring>

#include "store/file_table.h"
#include "store/record_manager.h"
#include "store/retry.h"
#include "store/walk.h"

namespace ov::store {
namespace {

// The length of the key a handle's sequential reads go along.
int WalkKeyLength(const FileControlBlock& fcb) {
  const auto& keys = fcb.file->spec().keys;
  if (fcb.key_number < 0 || fcb.key_number >= static_cast<int>(keys.size())) {
    return fcb.key_length;
  }
  return keys[fcb.key_number].length();
}

Status ReadStep(Handle handle, Direction direction, std::span<std::uint8_t> buffer) {
  FileControlBlock* fcb = Entry(handle);
  if (fcb == nullptr) return kBadHandle;
  RecordBuffer record(*fcb);
  std::uint16_t length = 0;
  Status status = WalkStep(*fcb, fcb->key_number, direction, Reading::kRecord, record, &length);
  if (status == 0) CopyRecord(record.data(), length, buffer);
  return status;
}

Status ReadKeyStep(Handle handle, Direction direction, std::string* key) {
  key->clear();
  FileControlBlock* fcb = Entry(handle);
  if (fcb == nullptr) return kBadHandle;
  RecordBuffer record(*fcb);
  std::uint16_t length = 0;
  Status status = WalkStep(*fcb, fcb->key_number, direction, Reading::kKeyOnly, record, &length);
  if (status == 0) SetKeyText(fcb->key_buffer, WalkKeyLength(*fcb), key);
  return status;
}

}  // namespace

Status Start(Handle handle, int key_number, std::string_view key) {
  FileControlBlock* fcb = Entry(handle);
  if (fcb == nullptr) return kBadHandle;
  fcb->first_read = true;
  fcb->read_record_first = false;
  fcb->at_saved_position = false;
  fcb->key_buffer = BuildKey(key, kKeyTextLimit);
  fcb->key_number = key_number;
  RecordBuffer record(*fcb);
  return Retried([&] {
    std::uint16_t length = record.capacity();
    return fcb->file->GetEqual(key_number, fcb->key_buffer.data(), record.data(), &length);
  });
}

Status ReadNext(Handle handle, std::span<std::uint8_t> buffer) {
  return ReadStep(handle, Direction::kNext, buffer);
}

Status ReadPrevious(Handle handle, std::span<std::uint8_t> buffer) {
  return ReadStep(handle, Direction::kPrevious, buffer);
}

Status ReadNextKey(Handle handle, std::string* key) {
  return ReadKeyStep(handle, Direction::kNext, key);
}

Status ReadPreviousKey(Handle handle, std::string* key) {
  return ReadKeyStep(handle, Direction::kPrevious, key);
}

Status ReadSaved(Handle handle, std::span<std::uint8_t> buffer) {
  FileControlBlock* fcb = Entry(handle);
  if (fcb == nullptr) return kBadHandle;
  RecordBuffer record(*fcb);
  std::uint16_t length = 0;
  // The engine's current record stays the saved position: the walk goes on from it.
  Status status = Retried([&] {
    length = record.capacity();
    return fcb->file->GetDirect(fcb->saved_position, fcb->key_number, fcb->key_buffer.data(),
                                record.data(), &length);
  });
  // A get that fails leaves the engine's current record as it was.
  if (status != 0) return status;
  fcb->at_saved_position = true;
  CopyRecord(record.data(), length, buffer);
  return 0;
}

Status CurrentKey(Handle handle, std::string* key) {
  key->clear();
  const FileControlBlock* fcb = Entry(handle);
  if (fcb == nullptr) return kBadHandle;
  SetKeyText(fcb->key_buffer, WalkKeyLength(*fcb), key);
  return 0;
}

recman::Position SavedPosition(Handle handle) {
  const FileControlBlock* fcb = Entry(handle);
  return fcb == nullptr ? 0 : fcb->saved_position;
}

Status ReadAt(Handle handle, recman::Position position, std::span<std::uint8_t> buffer) {
  FileControlBlock* fcb = Entry(handle);
  if (fcb == nullptr) return kBadHandle;
  const recman::Position saved = fcb->saved_position;
  fcb->saved_position = position;
  const Status status = ReadSaved(handle, buffer);
  if (status != 0) fcb->saved_position = saved;
  return status;
}

Status PositionKey(Handle handle, int key_number, std::string* key) {
  key->clear();
  FileControlBlock* fcb = Entry(handle);
  if (fcb == nullptr) return kBadHandle;
  fcb->key_number = key_number;
  fcb->at_saved_position = false;
  fcb->key_buffer[0] = 0;
  fcb->key_buffer[1] = 0;
  RecordBuffer record(*fcb);
  Status status = EngineCall([&] {
    std::uint16_t length = record.capacity();
    return fcb->file->GetDirect(fcb->saved_position, key_number, fcb->key_buffer.data(),
                                record.data(), &length);
  });
  SetKeyText(fcb->key_buffer, std::min(kPositionKeySize, WalkKeyLength(*fcb)), key);
  return status;
}

}  // namespace ov::store
