// Record locks for shared use (users > 1): a no-wait lock on one record per handle, and a
// placeholder record for a key that does not exist yet, so that two workstations cannot
// create the same record at once.

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/coding.h"
#include "session/session.h"
#include "store/file_table.h"
#include "store/record_manager.h"
#include "store/retry.h"

namespace ov::store {
namespace {

constexpr std::size_t kRecordKeyOffset = 2;  // key 0 follows the record envelope

std::function<void()>& PlaceholderHook() {
  static std::function<void()> hook;
  return hook;
}

// Gets the record of the key buffer with a lock; with `found`, the bytes read under it.
Status LockedGet(FileControlBlock& fcb, std::vector<std::uint8_t>* found = nullptr) {
  RecordBuffer record(fcb);
  std::uint16_t length = 0;
  const Status status = Retried([&] {
    length = record.capacity();
    return fcb.file->GetEqualLock(0, fcb.key_buffer.data(), record.data(), &length);
  });
  if (found != nullptr) found->assign(record.data(), record.data() + (status == 0 ? length : 0));
  return status;
}

}  // namespace

void TEST_SetPlaceholderHook(std::function<void()> hook) { PlaceholderHook() = std::move(hook); }

Status LockRecord(Handle handle, std::string_view key) {
  if (TheSession().users <= 1) return 0;
  FileControlBlock* fcb = Entry(handle);
  if (fcb == nullptr) return kBadHandle;
  fcb->at_saved_position = false;
  const KeyBuffer key_buffer = BuildKey(key, fcb->key_length);
  fcb->key_buffer = key_buffer;
  fcb->read_record_first = false;

  Status status = LockedGet(*fcb);
  if (status == kKeyNotFound) {
    // A placeholder: zero but its envelope and the key.
    std::vector<std::uint8_t> record(
        std::max<std::size_t>(fcb->record_buffer_length, kRecordKeyOffset + fcb->key_length), 0);
    EncodeFixed16(ByteSpan(record), static_cast<std::uint16_t>(record.size()));
    std::memcpy(record.data() + kRecordKeyOffset, key_buffer.data(), fcb->key_length);
    status = Retried([&] {
      return fcb->file->Insert(record.data(), static_cast<std::uint16_t>(record.size()), 0,
                               fcb->key_buffer.data());
    });
    if (status == 0) {
      if (PlaceholderHook()) PlaceholderHook()();
      fcb->key_buffer = key_buffer;
      std::vector<std::uint8_t> found;
      status = LockedGet(*fcb, &found);
      if (status == kRecordInUse) return status;  // another workstation locked it first
      fcb->locked_key = key_buffer;
      fcb->lock_held = true;
      // Between the insert and the lock another workstation may have locked the placeholder,
      // written the record and let it go: then it is that workstation's record, which this
      // one must read and must not delete at unlock.
      fcb->placeholder = status != 0 || found == record;
      return status;
    }
    // Another workstation inserted the record meanwhile: lock that real record instead of
    // taking it for a placeholder (which unlock would delete).
    if (status != kDuplicateKey) return status;
    fcb->key_buffer = key_buffer;
    status = LockedGet(*fcb);
  }
  if (status == kRecordInUse) return status;
  fcb->locked_key = key_buffer;
  fcb->lock_held = true;
  fcb->placeholder = false;
  return status;
}

Status UnlockRecord(Handle handle, std::string_view key) {
  if (TheSession().users <= 1) return 0;
  FileControlBlock* fcb = Entry(handle);
  if (fcb == nullptr) return kBadHandle;
  if (fcb->placeholder) {
    Status status = DeleteRecord(handle, KeyText(fcb->locked_key, fcb->key_length));
    if (status != 0) return status;
  }
  fcb->key_buffer = BuildKey(key, fcb->key_length);
  fcb->read_record_first = false;
  Status status = Retried([&] { return fcb->file->Unlock(); });
  if (status != 0) return status;
  fcb->locked_key.fill(0);
  fcb->lock_held = false;
  fcb->placeholder = false;
  return 0;
}

}  // namespace ov::store
