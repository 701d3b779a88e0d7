// Sequential reading along a key: start, read next and previous, and the handle's keys.
// A cursor is the saved position: each step first returns to it (get direct), so that reads,
// writes and deletes on the handle between two steps do not disturb the walk.

#include <algorithm>
#include <cstring>

#include "store/file_table.h"
#include "store/record_manager.h"
#include "store/retry.h"

namespace ov::store {
namespace {

constexpr std::uint8_t kEndOfFileKey = 255;

enum class Direction { kNext, kPrevious };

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
  recman::File& file = *fcb->file;
  RecordBuffer record(*fcb);
  std::uint16_t length = 0;
  const bool first = fcb->first_read;
  Status status = 0;
  if (first) {
    fcb->first_read = false;
  } else if (!fcb->at_saved_position) {
    status = Retried([&] {
      length = record.capacity();
      return file.GetDirect(fcb->saved_position, fcb->key_number, fcb->key_buffer.data(),
                            record.data(), &length);
    });
    if (status != 0) return status;
  }
  status = Retried([&] {
    length = record.capacity();
    std::uint8_t* key = fcb->key_buffer.data();
    if (direction == Direction::kNext) {
      return first ? file.GetGreaterOrEqual(fcb->key_number, key, record.data(), &length)
                   : file.GetNext(fcb->key_number, key, record.data(), &length);
    }
    return first ? file.GetLessOrEqual(fcb->key_number, key, record.data(), &length)
                 : file.GetPrevious(fcb->key_number, key, record.data(), &length);
  });
  // A failed get leaves the engine's current record where it was.
  fcb->at_saved_position = status == 0 || (!first && status == 9);
  if (status == 9) fcb->key_buffer[0] = kEndOfFileKey;
  if (status != 0) return status;
  CopyRecord(record.data(), length, buffer);
  return Retried([&] { return file.GetPosition(&fcb->saved_position); });
}

}  // namespace

Status Start(Handle handle, int key_number, std::string_view key) {
  FileControlBlock* fcb = Entry(handle);
  if (fcb == nullptr) return kBadHandle;
  fcb->first_read = true;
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

Status CurrentKey(Handle handle, std::string* key) {
  key->clear();
  const FileControlBlock* fcb = Entry(handle);
  if (fcb == nullptr) return kBadHandle;
  *key = KeyText(fcb->key_buffer, WalkKeyLength(*fcb));
  return 0;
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
  *key = KeyText(fcb->key_buffer, std::min(kPositionKeySize, WalkKeyLength(*fcb)));
  return status;
}

}  // namespace ov::store
