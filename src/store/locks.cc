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

// The placeholder for a key: a record of the file's record length, zero but its envelope
// and the key.
std::vector<std::uint8_t> Placeholder(const FileControlBlock& fcb, const KeyBuffer& key) {
  std::vector<std::uint8_t> record(
      std::max<std::size_t>(fcb.record_buffer_length, kRecordKeyOffset + fcb.key_length), 0);
  EncodeFixed16(ByteSpan(record), static_cast<std::uint16_t>(record.size()));
  std::memcpy(record.data() + kRecordKeyOffset, key.data(), fcb.key_length);
  return record;
}

// Whether a record read is a placeholder: of that length, and zero but its envelope and its
// key. Whoever inserted it, the workstation that locks it treats it as its own, since the
// one that inserted it may have lost the race for its lock.
bool IsPlaceholder(const FileControlBlock& fcb, const std::uint8_t* record, std::uint16_t length) {
  const std::size_t size =
      std::max<std::size_t>(fcb.record_buffer_length, kRecordKeyOffset + fcb.key_length);
  if (length != size || DecodeFixed16(ConstByteSpan(record, 2)) != size) return false;
  return std::all_of(record + kRecordKeyOffset + fcb.key_length, record + size,
                     [](std::uint8_t byte) { return byte == 0; });
}

std::function<void()>& PlaceholderHook() {
  static std::function<void()> hook;
  return hook;
}

// Get equal with a no-wait lock on the handle's key buffer; on 0 *placeholder says whether
// the record locked is a placeholder.
Status LockedGet(FileControlBlock& fcb, bool* placeholder) {
  RecordBuffer record(fcb);
  std::uint16_t length = 0;
  const Status status = Retried([&] {
    length = record.capacity();
    return fcb.file->GetEqualLock(0, fcb.key_buffer.data(), record.data(), &length);
  });
  *placeholder = status == 0 && IsPlaceholder(fcb, record.data(), length);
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

  bool placeholder = false;
  Status status = LockedGet(*fcb, &placeholder);
  if (status == kKeyNotFound) {
    const std::vector<std::uint8_t> record = Placeholder(*fcb, key_buffer);
    status = Retried([&] {
      return fcb->file->Insert(record.data(), static_cast<std::uint16_t>(record.size()), 0,
                               fcb->key_buffer.data());
    });
    if (status != 0 && status != kDuplicateKey) return status;
    if (status == 0 && PlaceholderHook()) PlaceholderHook()();
    // Lock what is there now: this placeholder, or the record another workstation inserted
    // meanwhile. Gone again means another workstation locked the placeholder and let it go.
    fcb->key_buffer = key_buffer;
    status = LockedGet(*fcb, &placeholder);
    if (status == kKeyNotFound) return kRecordInUse;
  }
  if (status == kRecordInUse) return status;
  fcb->locked_key = key_buffer;
  fcb->lock_held = true;
  fcb->placeholder = placeholder;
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
