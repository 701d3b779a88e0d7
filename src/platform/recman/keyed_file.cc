#include "platform/recman/keyed_file.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>

#include "platform/recman/key_codec.h"
#include "platform/recman/schema.h"
#include "platform/recman/stat_buffer.h"

namespace ov::recman {

KeyedFile::KeyedFile(EngineBase& engine, bool read_only, FileSpec spec,
                     std::shared_ptr<std::uint64_t> writes)
    : spec_(std::move(spec)), read_only_(read_only), writes_(std::move(writes)), owner_(engine) {
  owner_.Register(this);
}

KeyedFile::~KeyedFile() { owner_.Unregister(this); }

Status KeyedFile::CheckGet(int key_number, const std::uint8_t* key_buffer, const std::uint8_t* data,
                           const std::uint16_t* length, bool want_data) const {
  if (!owner_.active()) return kInactive;
  if (key_number < 0 || key_number >= static_cast<int>(spec_.keys.size())) {
    return kInvalidKeyNumber;
  }
  if (key_buffer == nullptr) return kKeyBufferTooShort;
  if (want_data && (data == nullptr || length == nullptr)) return kDataBufferTooShort;
  return kOk;
}

Status KeyedFile::CheckWrite(const std::uint8_t* data, std::uint16_t length, int key_number,
                             const std::uint8_t* key_buffer) const {
  std::uint16_t unused = 0;
  Status status = CheckGet(key_number, key_buffer, data, &unused, /*want_data=*/true);
  if (status != kOk) return status;
  if (read_only_) return kAccessDenied;
  if (read_group_) return kInvalidOperation;
  if (length < spec_.record_length || (!spec_.variable_length && length != spec_.record_length)) {
    return kDataBufferTooShort;
  }
  return kOk;
}

std::string KeyedFile::StoredKeyOf(int key_number, ConstByteSpan record) const {
  const KeySpec& key = spec_.keys[key_number];
  return StoredKey(key, spec_.alternate, AsBytes(RawKey(key, record)));
}

std::vector<std::string> KeyedFile::StoredKeysOf(ConstByteSpan record) const {
  std::vector<std::string> keys(spec_.keys.size());
  for (std::size_t k = 0; k < keys.size(); ++k) keys[k] = StoredKeyOf(static_cast<int>(k), record);
  return keys;
}

std::string KeyedFile::StoredKeyFromBuffer(int key_number, const std::uint8_t* key_buffer) const {
  const KeySpec& key = spec_.keys[key_number];
  return StoredKey(key, spec_.alternate, ConstByteSpan(key_buffer, key.length()));
}

Status KeyedFile::TakeRecord(Position position, ConstByteSpan record) {
  found_position_ = position;
  record_.assign(reinterpret_cast<const char*>(record.data()), record.size());
  return RecordFits(spec_, record_.size()) ? kOk : kIoError;
}

void KeyedFile::DeliverKey(int key_number, Position position, ConstByteSpan raw,
                           std::uint8_t* key_buffer) {
  cursor_.positioned = true;
  cursor_.on_record = true;
  cursor_.position = position;
  cursor_.key_number = key_number;
  cursor_.raw_key.assign(reinterpret_cast<const char*>(raw.data()), raw.size());
  std::memcpy(key_buffer, raw.data(), raw.size());
}

Status KeyedFile::DeliverRecord(int key_number, Position position, ConstByteSpan record,
                                std::uint8_t* key_buffer, std::uint8_t* data,
                                std::uint16_t* length) {
  DeliverKey(key_number, position, AsBytes(RawKey(spec_.keys[key_number], record)), key_buffer);
  if (data == nullptr) return kOk;
  std::size_t n = std::min<std::size_t>(*length, record.size());
  std::memcpy(data, record.data(), n);
  *length = static_cast<std::uint16_t>(n);
  return n < record.size() ? kDataBufferTooShort : kOk;
}

Status KeyedFile::Deliver(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                          std::uint16_t* length) {
  read_ahead_.Clear();
  return DeliverRecord(key_number, found_position_, AsBytes(record_), key_buffer, data, length);
}

Status KeyedFile::DeliverAhead(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                               std::uint16_t* length) {
  if (read_ahead_.keys_only()) {
    DeliverKey(key_number, read_ahead_.current_position(), read_ahead_.current_bytes(), key_buffer);
    return kOk;
  }
  return DeliverRecord(key_number, read_ahead_.current_position(), read_ahead_.current_bytes(),
                       key_buffer, data, length);
}

Status KeyedFile::DeliverWritten(Position position, ConstByteSpan record, int key_number,
                                 std::uint8_t* key_buffer) {
  record_.assign(reinterpret_cast<const char*>(record.data()), record.size());
  found_position_ = position;
  return Deliver(key_number, key_buffer, nullptr, nullptr);
}

Status KeyedFile::FindAndDeliver(int key_number, KeyRead query, std::uint8_t* key_buffer,
                                 std::uint8_t* data, std::uint16_t* length, Status not_found) {
  Status status = CheckGet(key_number, key_buffer, data, length, /*want_data=*/true);
  if (status != kOk) return status;
  std::string from;
  bool uses_key = query != kFindFirst && query != kFindLast;
  if (uses_key) from = StoredKeyFromBuffer(key_number, key_buffer);
  status = Find(key_number, query, uses_key ? &from : nullptr, not_found);
  if (status != kOk) return status;
  return Deliver(key_number, key_buffer, data, length);
}

Status KeyedFile::GetEqual(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                           std::uint16_t* length) {
  return FindAndDeliver(key_number, kFindEqual, key_buffer, data, length, kKeyNotFound);
}

Status KeyedFile::GetGreaterOrEqual(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                                    std::uint16_t* length) {
  return FindAndDeliver(key_number, kFindGreaterOrEqual, key_buffer, data, length, kEndOfFile);
}

Status KeyedFile::GetLessOrEqual(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                                 std::uint16_t* length) {
  return FindAndDeliver(key_number, kFindLessOrEqual, key_buffer, data, length, kEndOfFile);
}

Status KeyedFile::GetFirst(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                           std::uint16_t* length) {
  return FindAndDeliver(key_number, kFindFirst, key_buffer, data, length, kEndOfFile);
}

Status KeyedFile::GetLast(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                          std::uint16_t* length) {
  return FindAndDeliver(key_number, kFindLast, key_buffer, data, length, kEndOfFile);
}

Status KeyedFile::GetEqualKeyOnly(int key_number, std::uint8_t* key_buffer) {
  Status status = CheckGet(key_number, key_buffer, nullptr, nullptr, /*want_data=*/false);
  if (status != kOk) return status;
  std::string from = StoredKeyFromBuffer(key_number, key_buffer);
  status = Find(key_number, kFindEqual, &from, kKeyNotFound);
  if (status != kOk) return status;
  return Deliver(key_number, key_buffer, nullptr, nullptr);
}

Status KeyedFile::Step(int key_number, bool forward, std::uint8_t* key_buffer, std::uint8_t* data,
                       std::uint16_t* length) {
  const bool keys_only = data == nullptr;
  Status status = CheckGet(key_number, key_buffer, data, length, /*want_data=*/!keys_only);
  if (status != kOk) return status;
  if (!cursor_.positioned) return kInvalidPositioning;
  const ReadAheadClock::time_point now = ReadAheadClock::now();
  int batch = ReadAhead::kFirstBatch;
  // Records serve a step of keys alone too; keys alone serve no step of records.
  if (read_ahead_.Holds(key_number, *writes_, now) && (keys_only || !read_ahead_.keys_only())) {
    // Only a step or a get direct of the current entry keeps the read-ahead.
    assert(cursor_.key_number == key_number && cursor_.position == read_ahead_.current_position());
    if (read_ahead_.Advance(forward)) return DeliverAhead(key_number, key_buffer, data, length);
    batch = read_ahead_.NextBatch(forward);
  }
  std::string from;
  if (cursor_.key_number == key_number) {
    from = StoredKeyFromBuffer(key_number, AsBytes(cursor_.raw_key).data());
  } else {
    // Stepping along another key than the one the current record was found on: continue
    // from the current record's value of that key.
    status = FetchRecord(cursor_.position, kInvalidPositioning);
    if (status != kOk) return status;
    from = StoredKeyOf(key_number, AsBytes(record_));
  }
  status = FetchAhead(key_number, forward, from, cursor_.position, batch, keys_only, now);
  if (status != kOk) return status;
  return DeliverAhead(key_number, key_buffer, data, length);
}

Status KeyedFile::GetNext(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                          std::uint16_t* length) {
  return Step(key_number, /*forward=*/true, key_buffer, data, length);
}

Status KeyedFile::GetPrevious(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                              std::uint16_t* length) {
  return Step(key_number, /*forward=*/false, key_buffer, data, length);
}

Status KeyedFile::GetNextKeyOnly(int key_number, std::uint8_t* key_buffer) {
  return Step(key_number, /*forward=*/true, key_buffer, nullptr, nullptr);
}

Status KeyedFile::GetPreviousKeyOnly(int key_number, std::uint8_t* key_buffer) {
  return Step(key_number, /*forward=*/false, key_buffer, nullptr, nullptr);
}

Status KeyedFile::GetEqualLock(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                               std::uint16_t* length) {
  Status status = CheckGet(key_number, key_buffer, data, length, /*want_data=*/true);
  if (status != kOk) return status;
  // The read under the lock must see the lock holder's last write.
  if (read_group_) return kInvalidOperation;
  const std::string from = StoredKeyFromBuffer(key_number, key_buffer);
  for (;;) {
    status = Find(key_number, kFindEqual, &from, kKeyNotFound);
    if (status != kOk) return status;
    const Position position = found_position_;
    bool held = false;
    status = TakeLock(position, &held);
    if (status != kOk) return status;
    // The record found may have changed before the lock was taken: the holder of the lock
    // may have just written it. Read it again under the lock; should the key now lead
    // elsewhere, start over.
    status = Find(key_number, kFindEqual, &from, kKeyNotFound);
    if (status == kOk && found_position_ == position) {
      if (locked_ && locked_position_ != position) ReleaseLock();
      locked_ = true;
      locked_position_ = position;
      return Deliver(key_number, key_buffer, data, length);
    }
    if (!held) DropLock(position);
    if (status != kOk && status != kKeyNotFound) return status;
  }
}

void KeyedFile::ReleaseLock() {
  if (!locked_) return;
  locked_ = false;
  DropLock(locked_position_);
}

Status KeyedFile::Unlock() {
  if (!owner_.active()) return kInactive;
  ReleaseLock();
  return kOk;
}

Status KeyedFile::GetPosition(Position* position) {
  if (!owner_.active()) return kInactive;
  if (position == nullptr) return kDataBufferTooShort;
  if (!cursor_.on_record) return kInvalidPositioning;
  *position = cursor_.position;
  return kOk;
}

Status KeyedFile::GetDirect(Position position, int key_number, std::uint8_t* key_buffer,
                            std::uint8_t* data, std::uint16_t* length) {
  Status status = CheckGet(key_number, key_buffer, data, length, /*want_data=*/true);
  if (status != kOk) return status;
  // Returning to the current record before a step, as the record manager interface does,
  // costs nothing while the read-ahead holds.
  if (read_ahead_.Holds(key_number, *writes_, ReadAheadClock::now()) &&
      position == read_ahead_.current_position()) {
    if (!read_ahead_.keys_only()) return DeliverAhead(key_number, key_buffer, data, length);
    // The record of a key stepped to alone: the walk of keys goes on after it.
    status = FetchRecord(position, kInvalidRecordAddress);
    if (status != kOk) return status;
    return DeliverRecord(key_number, position, AsBytes(record_), key_buffer, data, length);
  }
  status = FetchRecord(position, kInvalidRecordAddress);
  if (status != kOk) return status;
  return Deliver(key_number, key_buffer, data, length);
}

Status KeyedFile::Insert(const std::uint8_t* data, std::uint16_t length, int key_number,
                         std::uint8_t* key_buffer) {
  Status status = CheckWrite(data, length, key_number, key_buffer);
  if (status != kOk) return status;
  ConstByteSpan record(data, length);
  Position position = 0;
  status = InsertRecord(record, StoredKeysOf(record), &position);
  if (status != kOk) return status;
  return DeliverWritten(position, record, key_number, key_buffer);
}

Status KeyedFile::Update(const std::uint8_t* data, std::uint16_t length, int key_number,
                         std::uint8_t* key_buffer) {
  Status status = CheckWrite(data, length, key_number, key_buffer);
  if (status != kOk) return status;
  if (!cursor_.on_record) return kInvalidPositioning;
  const Position position = cursor_.position;
  ConstByteSpan record(data, length);
  status = ReplaceRecord(position, record, StoredKeysOf(record));
  if (status != kOk) return status;
  return DeliverWritten(position, record, key_number, key_buffer);
}

Status KeyedFile::Write(const std::uint8_t* data, std::uint16_t length, int key_number,
                        std::uint8_t* key_buffer) {
  Status status = CheckWrite(data, length, key_number, key_buffer);
  if (status != kOk) return status;
  if (!writes_in_one_step()) return kInvalidOperation;
  ConstByteSpan record(data, length);
  Position position = 0;
  status = WriteRecord(record, StoredKeysOf(record), &position);
  if (status != kOk) return status;
  return DeliverWritten(position, record, key_number, key_buffer);
}

Status KeyedFile::Delete() {
  if (!owner_.active()) return kInactive;
  if (read_only_) return kAccessDenied;
  if (read_group_) return kInvalidOperation;
  if (!cursor_.on_record) return kInvalidPositioning;
  Status status = RemoveRecord(cursor_.position);
  if (status != kOk) return status;
  // GetNext and GetPrevious continue from where the record stood.
  cursor_.on_record = false;
  return kOk;
}

Status KeyedFile::Stat(std::uint8_t* buffer) {
  if (!owner_.active()) return kInactive;
  if (buffer == nullptr) return kDataBufferTooShort;
  std::int64_t records = 0;
  Status status = CountRecords(&records);
  if (status != kOk) return status;
  // A count below 0 or past the 4-byte positions: the file was damaged.
  if (records < 0 || records > std::numeric_limits<Position>::max()) return kIoError;
  EncodeStat(spec_, static_cast<std::uint32_t>(records), buffer);
  return kOk;
}

Status KeyedFile::BeginReadGroup() {
  if (!owner_.active()) return kInactive;
  if (read_group_) return kInvalidOperation;
  Status status = BeginGroupRead();
  if (status != kOk) return status;
  read_group_ = true;
  return kOk;
}

Status KeyedFile::EndReadGroup() {
  if (!read_group_) return kInvalidOperation;
  read_group_ = false;
  return EndGroupRead();
}

}  // namespace ov::recman
