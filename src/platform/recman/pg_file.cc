#include "platform/recman/pg_file.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>

#include "platform/recman/key_codec.h"
#include "platform/recman/pg_engine.h"
#include "platform/recman/schema.h"
#include "platform/recman/stat_buffer.h"

namespace ov::recman {
namespace {

bool Unique(const KeySpec& key) { return !(key.segments[0].flags & kKeyDuplicates); }
bool Modifiable(const KeySpec& key) { return key.segments[0].flags & kKeyModifiable; }

std::string Column(int key_number) { return "k" + std::to_string(key_number); }

}  // namespace

PgFile::PgFile(PgEngineImpl& engine, std::shared_ptr<PgConnection> connection, PgTable table,
               bool read_only, FileSpec spec, std::shared_ptr<std::uint64_t> writes)
    : engine_(engine),
      connection_(std::move(connection)),
      table_(std::move(table)),
      spec_(std::move(spec)),
      read_only_(read_only),
      writes_(std::move(writes)) {
  engine_.Register(this);
}

PgFile::~PgFile() {
  if (bulk_connection_) EndBulk();
  ReleaseLock();
  engine_.Unregister(this);
}

std::string PgFile::Sql(Query query, int key_number) const {
  const std::string& t = table_.table;
  const std::string select = "SELECT position, data FROM " + t;
  std::string k = Column(key_number);
  bool unique = query < kKeyQueryCount && Unique(spec_.keys[key_number]);
  // A unique key's order needs no position: its values never repeat.
  std::string up = unique ? k : k + ", position";
  std::string down = unique ? k + " DESC" : k + " DESC, position DESC";
  std::string columns = "data", values = "$1";
  for (std::size_t n = 0; n < spec_.keys.size(); ++n) {
    columns += ", " + Column(static_cast<int>(n));
    values += ", $" + std::to_string(n + 2);
  }
  const std::string count = "UPDATE " + table_.files + " SET records = records ";
  const std::string of_file = " WHERE name = " + connection_->Literal(table_.name);
  switch (query) {
    case kFindEqual:
      return select + " WHERE " + k + " = $1 ORDER BY " + up + " LIMIT 1";
    case kFetchNext:
      return select + " WHERE " +
             (unique ? k + " >= $1 AND (" + k + " > $1 OR position > $2)"
                     : "(" + k + ", position) > ($1, $2)") +
             " ORDER BY " + up + " LIMIT $3";
    case kFetchPrevious:
      return select + " WHERE " +
             (unique ? k + " <= $1 AND (" + k + " < $1 OR position < $2)"
                     : "(" + k + ", position) < ($1, $2)") +
             " ORDER BY " + down + " LIMIT $3";
    case kFindGreaterOrEqual:
      return select + " WHERE " + k + " >= $1 ORDER BY " + up + " LIMIT 1";
    case kFindLessOrEqual:
      return select + " WHERE " + k + " <= $1 ORDER BY " + down + " LIMIT 1";
    case kFindFirst:
      return select + " ORDER BY " + up + " LIMIT 1";
    case kFindLast:
      return select + " ORDER BY " + down + " LIMIT 1";
    case kFetchRecord:
      return "SELECT data FROM " + t + " WHERE position = $1";
    case kInsert:
      // A duplicate of a unique key inserts nothing, and counts nothing.
      return "WITH r AS (INSERT INTO " + t + "(" + columns + ") VALUES (" + values +
             ") ON CONFLICT DO NOTHING RETURNING position), c AS (" + count + "+ 1" + of_file +
             " AND EXISTS (SELECT 1 FROM r)) SELECT position FROM r";
    case kInsertInBulk:
      return "INSERT INTO " + t + "(" + columns + ") VALUES (" + values +
             ") ON CONFLICT DO NOTHING RETURNING position";
    case kUpdate: {
      // $1 position, $2 data, $3.. the keys, then whether this File holds the lock and the
      // lock's key. A key that may not change must keep its value; a lock another process
      // holds leaves the row alone.
      std::string sql = "UPDATE " + t + " SET data = $2";
      std::string where = " WHERE position = $1";
      const std::size_t keys = spec_.keys.size();
      for (std::size_t n = 0; n < keys; ++n) {
        std::string column = Column(static_cast<int>(n)), param = "$" + std::to_string(n + 3);
        sql += ", " + column + " = " + param;
        if (!Modifiable(spec_.keys[n])) where += " AND " + column + " = " + param;
      }
      return sql + where + " AND ($" + std::to_string(keys + 3) +
             " OR pg_try_advisory_xact_lock($" + std::to_string(keys + 4) + ")) RETURNING position";
    }
    case kDelete:
      return "WITH d AS (DELETE FROM " + t +
             " WHERE position = $1 AND ($2 OR pg_try_advisory_xact_lock($3)) RETURNING "
             "position), c AS (" +
             count + "- 1" + of_file + " AND EXISTS (SELECT 1 FROM d)) SELECT position FROM d";
    case kDeleteInBulk:
      return "DELETE FROM " + t +
             " WHERE position = $1 AND ($2 OR pg_try_advisory_xact_lock($3)) RETURNING position";
    case kCount:
      return "SELECT records FROM " + table_.files + of_file;
    case kLock:
      return "SELECT pg_try_advisory_lock($1)";
    case kUnlock:
      return "SELECT pg_advisory_unlock($1)";
  }
  return "";
}

Status PgFile::RunOn(PgConnection& connection, Query query, int key_number, const PgParams& params,
                     PgResult* result) {
  std::string name = "f" + std::to_string(table_.oid) + "_" + std::to_string(query);
  if (query < kKeyQueryCount) name += "_" + std::to_string(key_number);
  Status status = connection.Run(name, Sql(query, key_number), params, result);
  if (status != kOk && status != kDuplicateKey) {
    engine_.RecordFailure(connection.os_error(), connection.message());
  }
  return status;
}

Status PgFile::Run(Query query, int key_number, const PgParams& params, PgResult* result) {
  return RunOn(connection(), query, key_number, params, result);
}

Status PgFile::ExecOn(PgConnection& connection, const std::string& sql) {
  Status status = connection.Exec(sql);
  if (status != kOk) engine_.RecordFailure(connection.os_error(), connection.message());
  return status;
}

std::int64_t PgFile::LockKey(Position position) const {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(table_.oid) << 32) | position);
}

Status PgFile::CheckGet(int key_number, const std::uint8_t* key_buffer, const std::uint8_t* data,
                        const std::uint16_t* length, bool want_data) const {
  if (!engine_.active()) return kInactive;
  if (key_number < 0 || key_number >= static_cast<int>(spec_.keys.size())) {
    return kInvalidKeyNumber;
  }
  if (key_buffer == nullptr) return kKeyBufferTooShort;
  if (want_data && (data == nullptr || length == nullptr)) return kDataBufferTooShort;
  return kOk;
}

Status PgFile::CheckWrite(const std::uint8_t* data, std::uint16_t length, int key_number,
                          const std::uint8_t* key_buffer) const {
  std::uint16_t unused = 0;
  Status status = CheckGet(key_number, key_buffer, data, &unused, /*want_data=*/true);
  if (status != kOk) return status;
  if (read_only_) return kAccessDenied;
  if (length < spec_.record_length || (!spec_.variable_length && length != spec_.record_length)) {
    return kDataBufferTooShort;
  }
  return kOk;
}

std::string PgFile::StoredKeyOf(int key_number, ConstByteSpan record) const {
  const KeySpec& key = spec_.keys[key_number];
  return StoredKey(key, spec_.alternate, AsBytes(RawKey(key, record)));
}

std::string PgFile::StoredKeyFromBuffer(int key_number, const std::uint8_t* key_buffer) const {
  const KeySpec& key = spec_.keys[key_number];
  return StoredKey(key, spec_.alternate, ConstByteSpan(key_buffer, key.length()));
}

Status PgFile::TakeRow(const PgResult& result, int position_column, int data_column) {
  if (position_column >= 0) found_position_ = static_cast<Position>(result.Int(0, position_column));
  ConstByteSpan data = result.Bytes(0, data_column);
  record_.assign(reinterpret_cast<const char*>(data.data()), data.size());
  return RecordFits(spec_, record_.size()) ? kOk : kIoError;
}

Status PgFile::Find(int key_number, Query query, const std::string* from, Status not_found) {
  PgParams params;
  if (from != nullptr) params.AddBytes(*from);
  PgResult result;
  Status status = Run(query, key_number, params, &result);
  if (status != kOk) return status;
  if (result.rows() == 0) return not_found;
  return TakeRow(result, 0, 1);
}

Status PgFile::FetchRecord(Position position, Status not_found) {
  PgParams params;
  params.AddInt8(position);
  PgResult result;
  Status status = Run(kFetchRecord, 0, params, &result);
  if (status != kOk) return status;
  if (result.rows() == 0) return not_found;
  found_position_ = position;
  return TakeRow(result, -1, 0);
}

Status PgFile::FetchAhead(int key_number, bool forward, const std::string& from,
                          Position from_position, int batch, ReadAheadClock::time_point now) {
  PgParams params;
  params.AddBytes(from);
  params.AddInt8(from_position);
  params.AddInt8(batch);
  PgResult result;
  read_ahead_.Begin(key_number, forward, *writes_, now);
  Status status = Run(forward ? kFetchNext : kFetchPrevious, key_number, params, &result);
  if (status != kOk) return status;
  for (int row = 0; row < result.rows() && !read_ahead_.full(); ++row) {
    ConstByteSpan record = result.Bytes(row, 1);
    if (!RecordFits(spec_, record.size())) break;
    read_ahead_.Add(static_cast<Position>(result.Int(row, 0)), record);
  }
  if (!read_ahead_.empty()) return kOk;
  return result.rows() == 0 ? kEndOfFile : kIoError;
}

Status PgFile::DeliverRecord(int key_number, Position position, ConstByteSpan record,
                             std::uint8_t* key_buffer, std::uint8_t* data, std::uint16_t* length) {
  const KeySpec& key = spec_.keys[key_number];
  std::string raw = RawKey(key, record);
  cursor_.positioned = true;
  cursor_.on_record = true;
  cursor_.position = position;
  cursor_.key_number = key_number;
  cursor_.stored_key = StoredKey(key, spec_.alternate, AsBytes(raw));
  std::memcpy(key_buffer, raw.data(), raw.size());
  if (data == nullptr) return kOk;
  std::size_t n = std::min<std::size_t>(*length, record.size());
  std::memcpy(data, record.data(), n);
  *length = static_cast<std::uint16_t>(n);
  return n < record.size() ? kDataBufferTooShort : kOk;
}

Status PgFile::Deliver(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                       std::uint16_t* length) {
  read_ahead_.Clear();
  return DeliverRecord(key_number, found_position_, AsBytes(record_), key_buffer, data, length);
}

Status PgFile::FindAndDeliver(int key_number, Query query, std::uint8_t* key_buffer,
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

Status PgFile::GetEqual(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                        std::uint16_t* length) {
  return FindAndDeliver(key_number, kFindEqual, key_buffer, data, length, kKeyNotFound);
}

Status PgFile::GetGreaterOrEqual(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                                 std::uint16_t* length) {
  return FindAndDeliver(key_number, kFindGreaterOrEqual, key_buffer, data, length, kEndOfFile);
}

Status PgFile::GetLessOrEqual(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                              std::uint16_t* length) {
  return FindAndDeliver(key_number, kFindLessOrEqual, key_buffer, data, length, kEndOfFile);
}

Status PgFile::GetFirst(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                        std::uint16_t* length) {
  return FindAndDeliver(key_number, kFindFirst, key_buffer, data, length, kEndOfFile);
}

Status PgFile::GetLast(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                       std::uint16_t* length) {
  return FindAndDeliver(key_number, kFindLast, key_buffer, data, length, kEndOfFile);
}

Status PgFile::GetEqualKeyOnly(int key_number, std::uint8_t* key_buffer) {
  Status status = CheckGet(key_number, key_buffer, nullptr, nullptr, /*want_data=*/false);
  if (status != kOk) return status;
  std::string from = StoredKeyFromBuffer(key_number, key_buffer);
  status = Find(key_number, kFindEqual, &from, kKeyNotFound);
  if (status != kOk) return status;
  return Deliver(key_number, key_buffer, nullptr, nullptr);
}

Status PgFile::Step(int key_number, bool forward, std::uint8_t* key_buffer, std::uint8_t* data,
                    std::uint16_t* length) {
  Status status = CheckGet(key_number, key_buffer, data, length, /*want_data=*/true);
  if (status != kOk) return status;
  if (!cursor_.positioned) return kInvalidPositioning;
  const ReadAheadClock::time_point now = ReadAheadClock::now();
  int batch = ReadAhead::kFirstBatch;
  if (read_ahead_.Holds(key_number, *writes_, now)) {
    assert(cursor_.key_number == key_number && cursor_.position == read_ahead_.current_position());
    if (read_ahead_.Advance(forward)) {
      return DeliverRecord(key_number, read_ahead_.current_position(), read_ahead_.current_record(),
                           key_buffer, data, length);
    }
    batch = read_ahead_.NextBatch(forward);
  }
  std::string from = cursor_.stored_key;
  if (cursor_.key_number != key_number) {
    // Along another key than the current record was found on: from its value of that key.
    status = FetchRecord(cursor_.position, kInvalidPositioning);
    if (status != kOk) return status;
    from = StoredKeyOf(key_number, AsBytes(record_));
  }
  status = FetchAhead(key_number, forward, from, cursor_.position, batch, now);
  if (status != kOk) return status;
  return DeliverRecord(key_number, read_ahead_.current_position(), read_ahead_.current_record(),
                       key_buffer, data, length);
}

Status PgFile::GetNext(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                       std::uint16_t* length) {
  return Step(key_number, /*forward=*/true, key_buffer, data, length);
}

Status PgFile::GetPrevious(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                           std::uint16_t* length) {
  return Step(key_number, /*forward=*/false, key_buffer, data, length);
}

Status PgFile::CheckLocalLock(Position position, bool* held) const {
  PgFile* holder = engine_.LockHolder(LockKey(position));
  *held = holder == this;
  return holder == nullptr || holder == this ? kOk : kRecordInUse;
}

Status PgFile::GetEqualLock(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                            std::uint16_t* length) {
  Status status = CheckGet(key_number, key_buffer, data, length, /*want_data=*/true);
  if (status != kOk) return status;
  const std::string from = StoredKeyFromBuffer(key_number, key_buffer);
  for (;;) {
    status = Find(key_number, kFindEqual, &from, kKeyNotFound);
    if (status != kOk) return status;
    const Position position = found_position_;
    bool held = false;
    status = CheckLocalLock(position, &held);
    if (status != kOk) return status;
    if (!held) {
      // The lock belongs to the shared connection, also in bulk work: it is the one the
      // server ties to this process.
      PgParams params;
      params.AddInt8(LockKey(position));
      PgResult result;
      status = RunOn(*connection_, kLock, 0, params, &result);
      if (status != kOk) return status;
      if (result.rows() != 1 || result.Int(0, 0) == 0) return kRecordInUse;
      engine_.NoteLock(LockKey(position), this);
    }
    // The holder of the lock may have written the record just before it let go: read it
    // again under the lock; should the key now lead elsewhere, start over.
    status = Find(key_number, kFindEqual, &from, kKeyNotFound);
    if (status == kOk && found_position_ == position) {
      if (locked_ && locked_position_ != position) ReleaseLock();
      locked_ = true;
      locked_position_ = position;
      return Deliver(key_number, key_buffer, data, length);
    }
    if (!held) {
      PgParams params;
      params.AddInt8(LockKey(position));
      RunOn(*connection_, kUnlock, 0, params, nullptr);
      engine_.ForgetLock(LockKey(position));
    }
    if (status != kOk && status != kKeyNotFound) return status;
  }
}

void PgFile::ReleaseLock() {
  if (!locked_) return;
  locked_ = false;
  engine_.ForgetLock(LockKey(locked_position_));
  // A broken connection has lost its locks already.
  if (connection_->broken()) return;
  PgParams params;
  params.AddInt8(LockKey(locked_position_));
  RunOn(*connection_, kUnlock, 0, params, nullptr);
}

Status PgFile::Unlock() {
  if (!engine_.active()) return kInactive;
  ReleaseLock();
  return kOk;
}

Status PgFile::GetPosition(Position* position) {
  if (!engine_.active()) return kInactive;
  if (position == nullptr) return kDataBufferTooShort;
  if (!cursor_.on_record) return kInvalidPositioning;
  *position = cursor_.position;
  return kOk;
}

Status PgFile::GetDirect(Position position, int key_number, std::uint8_t* key_buffer,
                         std::uint8_t* data, std::uint16_t* length) {
  Status status = CheckGet(key_number, key_buffer, data, length, /*want_data=*/true);
  if (status != kOk) return status;
  if (read_ahead_.Holds(key_number, *writes_, ReadAheadClock::now()) &&
      position == read_ahead_.current_position()) {
    return DeliverRecord(key_number, position, read_ahead_.current_record(), key_buffer, data,
                         length);
  }
  status = FetchRecord(position, kInvalidRecordAddress);
  if (status != kOk) return status;
  return Deliver(key_number, key_buffer, data, length);
}

Status PgFile::Insert(const std::uint8_t* data, std::uint16_t length, int key_number,
                      std::uint8_t* key_buffer) {
  Status status = CheckWrite(data, length, key_number, key_buffer);
  if (status != kOk) return status;
  ConstByteSpan record(data, length);
  std::vector<std::string> stored(spec_.keys.size());
  PgParams params;
  params.AddBytes(record);
  for (std::size_t k = 0; k < stored.size(); ++k) {
    stored[k] = StoredKeyOf(static_cast<int>(k), record);
    params.AddBytes(stored[k]);
  }
  const bool bulk = bulk_connection_ != nullptr;
  ++*writes_;
  PgResult result;
  status = Run(bulk ? kInsertInBulk : kInsert, 0, params, &result);
  if (status != kOk) return status == kFileNotFound ? kIoError : status;
  if (result.rows() == 0) return kDuplicateKey;
  if (bulk) ++bulk_records_;
  record_.assign(reinterpret_cast<const char*>(data), length);
  found_position_ = static_cast<Position>(result.Int(0, 0));
  return Deliver(key_number, key_buffer, nullptr, nullptr);
}

Status PgFile::WhyNotWritten(Position position, const ConstByteSpan* record) {
  Status status = FetchRecord(position, kInvalidPositioning);
  if (status != kOk) return status;
  for (std::size_t k = 0; record != nullptr && k < spec_.keys.size(); ++k) {
    int key = static_cast<int>(k);
    if (!Modifiable(spec_.keys[k]) &&
        StoredKeyOf(key, AsBytes(record_)) != StoredKeyOf(key, *record)) {
      return kModifiableKeyChanged;
    }
  }
  return kRecordInUse;
}

Status PgFile::Update(const std::uint8_t* data, std::uint16_t length, int key_number,
                      std::uint8_t* key_buffer) {
  Status status = CheckWrite(data, length, key_number, key_buffer);
  if (status != kOk) return status;
  if (!cursor_.on_record) return kInvalidPositioning;
  const Position position = cursor_.position;
  bool held = false;
  status = CheckLocalLock(position, &held);
  if (status != kOk) return status;

  ConstByteSpan record(data, length);
  std::vector<std::string> stored(spec_.keys.size());
  PgParams params;
  params.AddInt8(position);
  params.AddBytes(record);
  for (std::size_t k = 0; k < stored.size(); ++k) {
    stored[k] = StoredKeyOf(static_cast<int>(k), record);
    params.AddBytes(stored[k]);
  }
  params.AddBool(held);
  params.AddInt8(LockKey(position));
  const bool bulk = bulk_connection_ != nullptr;
  ++*writes_;
  // In bulk work a failed update must undo only itself.
  if (bulk && (status = ExecOn(connection(), "SAVEPOINT one_write")) != kOk) return status;
  PgResult result;
  status = Run(kUpdate, 0, params, &result);
  if (bulk && connection().in_transaction()) {
    ExecOn(connection(),
           status == kOk ? "RELEASE one_write" : "ROLLBACK TO one_write; RELEASE one_write");
  }
  if (status != kOk) return status == kFileNotFound ? kIoError : status;
  if (result.rows() == 0) return WhyNotWritten(position, &record);

  record_.assign(reinterpret_cast<const char*>(data), length);
  found_position_ = position;
  return Deliver(key_number, key_buffer, nullptr, nullptr);
}

Status PgFile::Delete() {
  if (!engine_.active()) return kInactive;
  if (read_only_) return kAccessDenied;
  if (!cursor_.on_record) return kInvalidPositioning;
  const Position position = cursor_.position;
  bool held = false;
  Status status = CheckLocalLock(position, &held);
  if (status != kOk) return status;
  PgParams params;
  params.AddInt8(position);
  params.AddBool(held);
  params.AddInt8(LockKey(position));
  const bool bulk = bulk_connection_ != nullptr;
  ++*writes_;
  PgResult result;
  status = Run(bulk ? kDeleteInBulk : kDelete, 0, params, &result);
  if (status != kOk) return status == kFileNotFound ? kIoError : status;
  if (result.rows() == 0) return WhyNotWritten(position, nullptr);
  if (bulk) --bulk_records_;
  // GetNext and GetPrevious continue from where the record stood.
  cursor_.on_record = false;
  return kOk;
}

Status PgFile::Stat(std::uint8_t* buffer) {
  if (!engine_.active()) return kInactive;
  if (buffer == nullptr) return kDataBufferTooShort;
  PgResult result;
  Status status = Run(kCount, 0, PgParams(), &result);
  if (status != kOk) return status == kFileNotFound ? kIoError : status;
  if (result.rows() != 1) return kIoError;
  std::int64_t records = result.Int(0, 0) + bulk_records_;
  if (records < 0 || records > std::numeric_limits<Position>::max()) return kIoError;
  EncodeStat(spec_, static_cast<std::uint32_t>(records), buffer);
  return kOk;
}

Status PgFile::BeginBulk() {
  if (!engine_.active()) return kInactive;
  if (read_only_) return kAccessDenied;
  if (bulk_connection_) return kInvalidOperation;
  std::unique_ptr<PgConnection> connection;
  Status status = engine_.Connect(table_.connection, &connection);
  if (status != kOk) return status;
  // Others still read; their writes wait until the busy bound, then answer kFileInUse.
  status = ExecOn(*connection, "BEGIN; LOCK TABLE " + table_.table + " IN EXCLUSIVE MODE");
  if (status != kOk) return status == kFileNotFound ? kIoError : status;
  bulk_connection_ = std::move(connection);
  bulk_records_ = 0;
  read_ahead_.Clear();
  return kOk;
}

Status PgFile::EndBulk() {
  if (!bulk_connection_) return kInvalidOperation;
  std::unique_ptr<PgConnection> connection = std::move(bulk_connection_);
  const std::int64_t records = bulk_records_;
  bulk_records_ = 0;
  // The other Files see the group only now, or never when it is undone.
  ++*writes_;
  read_ahead_.Clear();
  // After a failure that undid the whole group the server refuses the update (kIoError),
  // and closing the connection rolls the group back.
  Status status = ExecOn(*connection, "UPDATE " + table_.files + " SET records = records + " +
                                          std::to_string(records) + " WHERE name = " +
                                          connection->Literal(table_.name) + "; COMMIT");
  return status;
}

}  // namespace ov::recman
