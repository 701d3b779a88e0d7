// Reading, writing and deleting whole records by their key text on key 0.

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/coding.h"
#include "platform/recman/key_codec.h"
#include "session/session.h"
#include "store/file_table.h"
#include "store/record_manager.h"
#include "store/retry.h"

namespace ov::store {

Status ReadRecord(Handle handle, std::string_view key, std::span<std::uint8_t> buffer) {
  FileControlBlock* fcb = Entry(handle);
  if (fcb == nullptr) return kBadHandle;
  fcb->at_saved_position = false;
  fcb->read_record_first = false;
  // The placeholder this workstation locked is no record for its readers.
  if (TheSession().users > 1 && fcb->lock_held && fcb->placeholder) return kKeyNotFound;
  fcb->key_buffer = BuildKey(key, fcb->key_length);
  if (buffer.empty()) {
    return Retried([&] { return fcb->file->GetEqualKeyOnly(0, fcb->key_buffer.data()); });
  }
  RecordBuffer record(*fcb);
  std::uint16_t length = 0;
  Status status = Retried([&] {
    length = record.capacity();
    return fcb->file->GetEqual(0, fcb->key_buffer.data(), record.data(), &length);
  });
  if (status != 0) return status;
  CopyRecord(record.data(), length, buffer);
  status = Retried([&] { return fcb->file->GetPosition(&fcb->saved_position); });
  fcb->read_record_first = status == 0;
  return status;
}

namespace {

// WriteRecord, or with `insert_only` InsertRecord.
Status Write(Handle handle, std::string_view key, std::span<const std::uint8_t> record,
             bool insert_only) {
  FileControlBlock* fcb = Entry(handle);
  if (fcb == nullptr) return kBadHandle;
  if (fcb->open_mode == kOpenReadOnly) return kReadOnly;
  fcb->at_saved_position = false;
  KeyBuffer key_buffer = BuildKey(key, fcb->key_length);

  // The envelope count of bytes, or the minimum write length when that is more; a record
  // shorter than that is sent with zero bytes after it.
  int count = record.size() >= 2 ? DecodeFixed16(ConstByteSpan(record.data(), 2)) : 0;
  std::size_t length = std::clamp(std::max(count, fcb->minimum_write_length), 1, 65535);
  std::vector<std::uint8_t> data(length, 0);
  std::memcpy(data.data(), record.data(), std::min(length, record.size()));

  // Where the engine can, a record that has the key it is written under is written in one
  // step.
  const recman::FileSpec& spec = fcb->file->spec();
  const bool one_step = !insert_only && fcb->file->writes_in_one_step() &&
                        data.size() >= spec.record_length &&
                        recman::RawKey(spec.keys[0], data) ==
                            std::string(key_buffer.begin(), key_buffer.begin() + fcb->key_length);
  Status status = 0;
  if (insert_only || one_step) {
    status = Retried([&] {
      auto n = static_cast<std::uint16_t>(length);
      return insert_only ? fcb->file->Insert(data.data(), n, 0, key_buffer.data())
                         : fcb->file->Write(data.data(), n, 0, key_buffer.data());
    });
  } else {
    // Another process may insert the record between the look and the insert, or delete it
    // between the look and the update: the write then looks again and does what it finds.
    // (Only key 0 is unique in the system's files, so a duplicate is that race.)
    for (int attempt = 0;; ++attempt) {
      KeyBuffer found = key_buffer;
      status = Retried([&] { return fcb->file->GetEqualKeyOnly(0, found.data()); });
      if (status != 0 && status != kKeyNotFound) return status;
      const bool update = status == 0;
      status = Retried([&] {
        auto n = static_cast<std::uint16_t>(length);
        return update ? fcb->file->Update(data.data(), n, 0, key_buffer.data())
                      : fcb->file->Insert(data.data(), n, 0, key_buffer.data());
      });
      const bool raced = update ? status == recman::kInvalidPositioning : status == kDuplicateKey;
      if (!raced || attempt == kRetryLimit) break;
    }
  }
  if (status != 0) return status;

  fcb->key_buffer = key_buffer;
  fcb->read_record_first = false;
  if (fcb->placeholder &&
      std::memcmp(key_buffer.data(), fcb->locked_key.data(), fcb->key_length) == 0) {
    fcb->placeholder = false;  // the placeholder has become a real record
  }
  return 0;
}

}  // namespace

Status WriteRecord(Handle handle, std::string_view key, std::span<const std::uint8_t> record) {
  return Write(handle, key, record, false);
}

Status InsertRecord(Handle handle, std::string_view key, std::span<const std::uint8_t> record) {
  return Write(handle, key, record, true);
}

Status DeleteRecord(Handle handle, std::string_view key) {
  FileControlBlock* fcb = Entry(handle);
  if (fcb == nullptr) return kBadHandle;
  if (fcb->open_mode == kOpenReadOnly) return kReadOnly;
  fcb->at_saved_position = false;
  fcb->read_record_first = false;
  fcb->key_buffer = BuildKey(key, fcb->key_length);
  const bool locked_key =
      std::memcmp(fcb->key_buffer.data(), fcb->locked_key.data(), fcb->key_length) == 0;

  // Another process may delete the record between the look and the delete. The key then had
  // no record at that moment, which is the answer: looking again could meet a record
  // written since, and lose every race to the processes rewriting it.
  RecordBuffer existing(*fcb);
  Status status = Retried([&] {
    std::uint16_t length = existing.capacity();
    return fcb->file->GetEqual(0, fcb->key_buffer.data(), existing.data(), &length);
  });
  if (status == 0) status = Retried([&] { return fcb->file->Delete(); });
  if (status == recman::kInvalidPositioning) status = kKeyNotFound;
  // Only the deletion of the placeholder's own key ends it: a placeholder forgotten while it
  // still exists would stay in the file as an empty record.
  if (locked_key && (status == 0 || status == kKeyNotFound)) fcb->placeholder = false;
  return status;
}

}  // namespace ov::store
