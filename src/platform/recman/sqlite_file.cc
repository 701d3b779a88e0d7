#include "platform/recman/sqlite_file.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>

#include "platform/coding.h"
#include "platform/recman/key_codec.h"
#include "platform/recman/schema.h"
#include "platform/recman/sqlite_engine.h"
#include "platform/recman/stat_buffer.h"

namespace ov::recman {
namespace {

// The SQL of a key query; "@" stands for the key's table.
const char* KeySql(int query) {
  static const char* const kSql[] = {
      // kFindEqual
      "SELECT k.position, r.data FROM @ AS k JOIN records AS r ON r.position = k.position "
      "WHERE k.value = ?1 ORDER BY k.position LIMIT 1",
      // kFetchNext
      "SELECT k.position, r.data FROM @ AS k JOIN records AS r ON r.position = k.position "
      "WHERE (k.value, k.position) > (?1, ?2) ORDER BY k.value, k.position LIMIT ?3",
      // kFetchPrevious
      "SELECT k.position, r.data FROM @ AS k JOIN records AS r ON r.position = k.position "
      "WHERE (k.value, k.position) < (?1, ?2) ORDER BY k.value DESC, k.position DESC LIMIT ?3",
      // kFindGreaterOrEqual
      "SELECT k.position, r.data FROM @ AS k JOIN records AS r ON r.position = k.position "
      "WHERE k.value >= ?1 ORDER BY k.value, k.position LIMIT 1",
      // kFindLessOrEqual
      "SELECT k.position, r.data FROM @ AS k JOIN records AS r ON r.position = k.position "
      "WHERE k.value <= ?1 ORDER BY k.value DESC, k.position DESC LIMIT 1",
      // kFindFirst
      "SELECT k.position, r.data FROM @ AS k JOIN records AS r ON r.position = k.position "
      "ORDER BY k.value, k.position LIMIT 1",
      // kFindLast
      "SELECT k.position, r.data FROM @ AS k JOIN records AS r ON r.position = k.position "
      "ORDER BY k.value DESC, k.position DESC LIMIT 1",
      // kFindAny
      "SELECT position FROM @ WHERE value = ?1 LIMIT 1",
      // kInsertEntry
      "INSERT INTO @(value, position) VALUES (?1, ?2)",
      // kDeleteEntry
      "DELETE FROM @ WHERE value = ?1 AND position = ?2",
  };
  return kSql[query];
}

const char* FileSql(int query) {
  static const char* const kSql[] = {
      "BEGIN IMMEDIATE",                                   // kBegin
      "COMMIT",                                            // kCommit
      "ROLLBACK",                                          // kRollback
      "SELECT data FROM records WHERE position = ?1",      // kFetchRecord
      "INSERT INTO records(data) VALUES (?1)",             // kInsertRecord
      "UPDATE records SET data = ?2 WHERE position = ?1",  // kUpdateRecord
      "DELETE FROM records WHERE position = ?1",           // kDeleteRecord
      "SAVEPOINT one_write",                               // kSavepoint
      "RELEASE one_write",                                 // kRelease
      "ROLLBACK TO one_write",                             // kRollbackTo
      kCountRecordsSql,                                    // kCountRecords
      "UPDATE file_spec SET deleted = deleted + 1",        // kCountDelete
  };
  return kSql[query];
}

// Runs a statement that returns no rows: 0 or the SQLite result code.
int Run(Statement& statement) {
  Query query(statement);
  int rc = query.Step();
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

// One write: BEGIN IMMEDIATE, then COMMIT, or ROLLBACK when it ends uncommitted. In bulk
// work a savepoint inside the bulk transaction instead.
class SqliteFile::Transaction {
 public:
  explicit Transaction(SqliteFile& file) : file_(file), bulk_(file.bulk_) {}
  ~Transaction() {
    if (!open_) return;
    if (!bulk_) {
      RunFileStatement(kRollback, false);
    } else if (RunFileStatement(kRollbackTo, false) == kOk) {
      RunFileStatement(kRelease, false);
    }
  }

  Status Begin() {
    // Once an I/O failure has undone the bulk transaction, nothing more joins the group.
    if (bulk_ && file_.db_->autocommit()) return kIoError;
    ++*file_.writes_;
    return RunFileStatement(bulk_ ? kSavepoint : kBegin, /*opens=*/true);
  }
  Status Commit() { return RunFileStatement(bulk_ ? kRelease : kCommit, /*opens=*/false); }

 private:
  Status RunFileStatement(FileQuery query, bool opens) {
    Statement* statement = nullptr;
    Status status = file_.FileStatement(query, &statement);
    if (status != kOk) return status;
    int rc = Run(*statement);
    if (rc != SQLITE_OK) return file_.Fail(rc);
    open_ = opens;
    return kOk;
  }

  SqliteFile& file_;
  const bool bulk_;
  bool open_ = false;
};

SqliteFile::SqliteFile(SqliteEngineImpl& engine, const std::string& path, bool read_only,
                       std::unique_ptr<Database> db, FileSpec spec,
                       std::shared_ptr<std::uint64_t> writes)
    : engine_(engine),
      spec_(std::move(spec)),
      read_only_(read_only),
      lock_(path),
      writes_(std::move(writes)),
      db_(std::move(db)),
      key_statements_(spec_.keys.size()) {
  engine_.Register(this);
}

SqliteFile::~SqliteFile() {
  if (bulk_) EndBulk();
  engine_.Unregister(this);
}

Status SqliteFile::Fail(int rc) {
  int primary = rc & 0xff;
  if (primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN) {
    engine_.RecordOsError(db_->system_errno());
  }
  return StatusFromSqlite(rc);
}

Status SqliteFile::KeyStatement(int key_number, KeyQuery query, Statement** statement) {
  Statement& slot = key_statements_[key_number][query];
  if (!slot.prepared()) {
    std::string sql = KeySql(query);
    std::string table = KeyTable(key_number);
    for (std::size_t at; (at = sql.find('@')) != std::string::npos;) sql.replace(at, 1, table);
    int rc = db_->Prepare(sql, &slot);
    if (rc != SQLITE_OK) return Fail(rc);
  }
  *statement = &slot;
  return kOk;
}

Status SqliteFile::FileStatement(FileQuery query, Statement** statement) {
  Statement& slot = file_statements_[query];
  if (!slot.prepared()) {
    int rc = db_->Prepare(FileSql(query), &slot);
    if (rc != SQLITE_OK) return Fail(rc);
  }
  *statement = &slot;
  return kOk;
}

Status SqliteFile::CheckGet(int key_number, const std::uint8_t* key_buffer,
                            const std::uint8_t* data, const std::uint16_t* length,
                            bool want_data) const {
  if (!engine_.active()) return kInactive;
  if (key_number < 0 || key_number >= static_cast<int>(spec_.keys.size())) {
    return kInvalidKeyNumber;
  }
  if (key_buffer == nullptr) return kKeyBufferTooShort;
  if (want_data && (data == nullptr || length == nullptr)) return kDataBufferTooShort;
  return kOk;
}

Status SqliteFile::CheckWrite(const std::uint8_t* data, std::uint16_t length, int key_number,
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

std::string SqliteFile::StoredKeyOf(int key_number, ConstByteSpan record) const {
  const KeySpec& key = spec_.keys[key_number];
  return StoredKey(key, spec_.alternate, AsBytes(RawKey(key, record)));
}

std::string SqliteFile::StoredKeyFromBuffer(int key_number, const std::uint8_t* key_buffer) const {
  const KeySpec& key = spec_.keys[key_number];
  return StoredKey(key, spec_.alternate, ConstByteSpan(key_buffer, key.length()));
}

Status SqliteFile::CheckRecord() const {
  return RecordFits(spec_, record_.size()) ? kOk : kIoError;
}

Status SqliteFile::Find(int key_number, KeyQuery kind, const std::string* from, Status not_found) {
  Statement* statement;
  Status status = KeyStatement(key_number, kind, &statement);
  if (status != kOk) return status;
  Query query(*statement);
  if (from != nullptr) query.Bind(1, *from);
  int rc = query.Step();
  if (rc == SQLITE_DONE) return not_found;
  if (rc != SQLITE_ROW) return Fail(rc);
  found_position_ = static_cast<Position>(query.Int(0));
  ConstByteSpan data = query.Blob(1);
  record_.assign(reinterpret_cast<const char*>(data.data()), data.size());
  return CheckRecord();
}

Status SqliteFile::FetchRecord(Position position, Status not_found) {
  Statement* statement;
  Status status = FileStatement(kFetchRecord, &statement);
  if (status != kOk) return status;
  Query query(*statement);
  query.Bind(1, std::int64_t{position});
  int rc = query.Step();
  if (rc == SQLITE_DONE) return not_found;
  if (rc != SQLITE_ROW) return Fail(rc);
  found_position_ = position;
  ConstByteSpan data = query.Blob(0);
  record_.assign(reinterpret_cast<const char*>(data.data()), data.size());
  return CheckRecord();
}

Status SqliteFile::FetchAhead(int key_number, bool forward, const std::string& from,
                              Position from_position, int batch, ReadAheadClock::time_point now) {
  Statement* statement;
  Status status = KeyStatement(key_number, forward ? kFetchNext : kFetchPrevious, &statement);
  if (status != kOk) return status;
  read_ahead_.Begin(key_number, forward, *writes_, now);
  Query query(*statement);
  query.Bind(1, from);
  query.Bind(2, std::int64_t{from_position});
  query.Bind(3, std::int64_t{batch});
  int rc = SQLITE_ROW;
  while (!read_ahead_.full() && (rc = query.Step()) == SQLITE_ROW) {
    ConstByteSpan record = query.Blob(1);
    if (!RecordFits(spec_, record.size())) break;
    read_ahead_.Add(static_cast<Position>(query.Int(0)), record);
  }
  if (!read_ahead_.empty()) return kOk;
  if (rc == SQLITE_DONE) return kEndOfFile;
  return rc == SQLITE_ROW ? kIoError : Fail(rc);
}

Status SqliteFile::DeliverRecord(int key_number, Position position, ConstByteSpan record,
                                 std::uint8_t* key_buffer, std::uint8_t* data,
                                 std::uint16_t* length) {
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

Status SqliteFile::Deliver(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                           std::uint16_t* length) {
  read_ahead_.Clear();
  return DeliverRecord(key_number, found_position_, AsBytes(record_), key_buffer, data, length);
}

Status SqliteFile::DeliverAhead(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                                std::uint16_t* length) {
  return DeliverRecord(key_number, read_ahead_.current_position(), read_ahead_.current_record(),
                       key_buffer, data, length);
}

Status SqliteFile::FindAndDeliver(int key_number, KeyQuery kind, std::uint8_t* key_buffer,
                                  std::uint8_t* data, std::uint16_t* length, Status not_found) {
  Status status = CheckGet(key_number, key_buffer, data, length, /*want_data=*/true);
  if (status != kOk) return status;
  std::string from;
  bool uses_key = kind != kFindFirst && kind != kFindLast;
  if (uses_key) from = StoredKeyFromBuffer(key_number, key_buffer);
  status = Find(key_number, kind, uses_key ? &from : nullptr, not_found);
  if (status != kOk) return status;
  return Deliver(key_number, key_buffer, data, length);
}

Status SqliteFile::GetEqual(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                            std::uint16_t* length) {
  return FindAndDeliver(key_number, kFindEqual, key_buffer, data, length, kKeyNotFound);
}

Status SqliteFile::GetGreaterOrEqual(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                                     std::uint16_t* length) {
  return FindAndDeliver(key_number, kFindGreaterOrEqual, key_buffer, data, length, kEndOfFile);
}

Status SqliteFile::GetLessOrEqual(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                                  std::uint16_t* length) {
  return FindAndDeliver(key_number, kFindLessOrEqual, key_buffer, data, length, kEndOfFile);
}

Status SqliteFile::GetFirst(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                            std::uint16_t* length) {
  return FindAndDeliver(key_number, kFindFirst, key_buffer, data, length, kEndOfFile);
}

Status SqliteFile::GetLast(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                           std::uint16_t* length) {
  return FindAndDeliver(key_number, kFindLast, key_buffer, data, length, kEndOfFile);
}

Status SqliteFile::GetEqualKeyOnly(int key_number, std::uint8_t* key_buffer) {
  Status status = CheckGet(key_number, key_buffer, nullptr, nullptr, /*want_data=*/false);
  if (status != kOk) return status;
  std::string from = StoredKeyFromBuffer(key_number, key_buffer);
  status = Find(key_number, kFindEqual, &from, kKeyNotFound);
  if (status != kOk) return status;
  return Deliver(key_number, key_buffer, nullptr, nullptr);
}

Status SqliteFile::Step(int key_number, bool forward, std::uint8_t* key_buffer, std::uint8_t* data,
                        std::uint16_t* length) {
  Status status = CheckGet(key_number, key_buffer, data, length, /*want_data=*/true);
  if (status != kOk) return status;
  if (!cursor_.positioned) return kInvalidPositioning;
  const ReadAheadClock::time_point now = ReadAheadClock::now();
  int batch = ReadAhead::kFirstBatch;
  if (read_ahead_.Holds(key_number, *writes_, now)) {
    // Only a step or a get direct of the current entry keeps the read-ahead.
    assert(cursor_.key_number == key_number && cursor_.position == read_ahead_.current_position());
    if (read_ahead_.Advance(forward)) return DeliverAhead(key_number, key_buffer, data, length);
    batch = read_ahead_.NextBatch(forward);
  }
  std::string from = cursor_.stored_key;
  if (cursor_.key_number != key_number) {
    // Stepping along another key than the one the current record was found on: continue
    // from the current record's value of that key.
    status = FetchRecord(cursor_.position, kInvalidPositioning);
    if (status != kOk) return status;
    from = StoredKeyOf(key_number, AsBytes(record_));
  }
  status = FetchAhead(key_number, forward, from, cursor_.position, batch, now);
  if (status != kOk) return status;
  return DeliverAhead(key_number, key_buffer, data, length);
}

Status SqliteFile::GetNext(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                           std::uint16_t* length) {
  return Step(key_number, /*forward=*/true, key_buffer, data, length);
}

Status SqliteFile::GetPrevious(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                               std::uint16_t* length) {
  return Step(key_number, /*forward=*/false, key_buffer, data, length);
}

Status SqliteFile::GetEqualLock(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                                std::uint16_t* length) {
  Status status = CheckGet(key_number, key_buffer, data, length, /*want_data=*/true);
  if (status != kOk) return status;
  const std::string from = StoredKeyFromBuffer(key_number, key_buffer);
  for (;;) {
    status = Find(key_number, kFindEqual, &from, kKeyNotFound);
    if (status != kOk) return status;
    const Position position = found_position_;
    const bool held = locked_ && locked_position_ == position;
    int os_error = 0;
    status = lock_.Lock(position, &os_error);
    engine_.RecordOsError(os_error);
    if (status != kOk) return status;
    // The record found may have changed before the lock was taken: the holder of the lock
    // may have just written it. Read it again under the lock; should the key now lead
    // elsewhere, start over.
    status = Find(key_number, kFindEqual, &from, kKeyNotFound);
    if (status == kOk && found_position_ == position) {
      if (locked_ && !held) lock_.Unlock(locked_position_);
      locked_ = true;
      locked_position_ = position;
      return Deliver(key_number, key_buffer, data, length);
    }
    if (!held) lock_.Unlock(position);
    if (status != kOk && status != kKeyNotFound) return status;
  }
}

void SqliteFile::ReleaseLock() {
  if (!locked_) return;
  lock_.Unlock(locked_position_);
  locked_ = false;
}

Status SqliteFile::Unlock() {
  if (!engine_.active()) return kInactive;
  ReleaseLock();
  return kOk;
}

Status SqliteFile::GetPosition(Position* position) {
  if (!engine_.active()) return kInactive;
  if (position == nullptr) return kDataBufferTooShort;
  if (!cursor_.on_record) return kInvalidPositioning;
  *position = cursor_.position;
  return kOk;
}

Status SqliteFile::GetDirect(Position position, int key_number, std::uint8_t* key_buffer,
                             std::uint8_t* data, std::uint16_t* length) {
  Status status = CheckGet(key_number, key_buffer, data, length, /*want_data=*/true);
  if (status != kOk) return status;
  // Returning to the current record before a step, as the record manager interface does,
  // costs nothing while the read-ahead holds.
  if (read_ahead_.Holds(key_number, *writes_, ReadAheadClock::now()) &&
      position == read_ahead_.current_position()) {
    return DeliverAhead(key_number, key_buffer, data, length);
  }
  status = FetchRecord(position, kInvalidRecordAddress);
  if (status != kOk) return status;
  return Deliver(key_number, key_buffer, data, length);
}

Status SqliteFile::CheckUnique(int key_number, const std::string& stored, Position position) {
  if (spec_.keys[key_number].segments[0].flags & kKeyDuplicates) return kOk;
  Statement* statement;
  Status status = KeyStatement(key_number, kFindAny, &statement);
  if (status != kOk) return status;
  Query query(*statement);
  query.Bind(1, stored);
  int rc = query.Step();
  if (rc == SQLITE_DONE) return kOk;
  if (rc != SQLITE_ROW) return Fail(rc);
  return static_cast<Position>(query.Int(0)) == position ? kOk : kDuplicateKey;
}

Status SqliteFile::AddEntry(int key_number, const std::string& stored, Position position) {
  Statement* statement;
  Status status = KeyStatement(key_number, kInsertEntry, &statement);
  if (status != kOk) return status;
  Query query(*statement);
  query.Bind(1, stored);
  query.Bind(2, std::int64_t{position});
  int rc = query.Step();
  return rc == SQLITE_DONE ? kOk : Fail(rc);
}

Status SqliteFile::RemoveEntry(int key_number, const std::string& stored, Position position) {
  Statement* statement;
  Status status = KeyStatement(key_number, kDeleteEntry, &statement);
  if (status != kOk) return status;
  Query query(*statement);
  query.Bind(1, stored);
  query.Bind(2, std::int64_t{position});
  int rc = query.Step();
  return rc == SQLITE_DONE ? kOk : Fail(rc);
}

Status SqliteFile::CheckNotLocked(Position position, bool* taken) {
  *taken = false;
  if (locked_ && locked_position_ == position) return kOk;
  int os_error = 0;
  Status status = lock_.LockIfFree(position, taken, &os_error);
  engine_.RecordOsError(os_error);
  return status;
}

Status SqliteFile::Insert(const std::uint8_t* data, std::uint16_t length, int key_number,
                          std::uint8_t* key_buffer) {
  Status status = CheckWrite(data, length, key_number, key_buffer);
  if (status != kOk) return status;
  ConstByteSpan record(data, length);
  std::vector<std::string> stored(spec_.keys.size());
  for (std::size_t k = 0; k < stored.size(); ++k) {
    stored[k] = StoredKeyOf(static_cast<int>(k), record);
  }

  Transaction transaction(*this);
  status = transaction.Begin();
  for (std::size_t k = 0; status == kOk && k < stored.size(); ++k) {
    status = CheckUnique(static_cast<int>(k), stored[k], 0);
  }
  if (status != kOk) return status;
  Statement* statement;
  status = FileStatement(kInsertRecord, &statement);
  if (status != kOk) return status;
  {
    Query query(*statement);
    query.Bind(1, record);
    int rc = query.Step();
    if (rc != SQLITE_DONE) return Fail(rc);
  }
  std::int64_t rowid = db_->last_insert_rowid();
  // Positions are 4 bytes wide; a file that has handed them all out is full.
  if (rowid > std::numeric_limits<Position>::max()) return kDiskFull;
  Position position = static_cast<Position>(rowid);
  for (std::size_t k = 0; status == kOk && k < stored.size(); ++k) {
    status = AddEntry(static_cast<int>(k), stored[k], position);
  }
  if (status == kOk) status = transaction.Commit();
  if (status != kOk) return status;

  record_.assign(reinterpret_cast<const char*>(data), length);
  found_position_ = position;
  return Deliver(key_number, key_buffer, nullptr, nullptr);
}

Status SqliteFile::Update(const std::uint8_t* data, std::uint16_t length, int key_number,
                          std::uint8_t* key_buffer) {
  Status status = CheckWrite(data, length, key_number, key_buffer);
  if (status != kOk) return status;
  if (!cursor_.on_record) return kInvalidPositioning;
  const Position position = cursor_.position;
  bool taken = false;
  status = CheckNotLocked(position, &taken);
  if (status != kOk) return status;

  {
    Transaction transaction(*this);
    status = transaction.Begin();
    if (status == kOk) status = FetchRecord(position, kInvalidPositioning);
    ConstByteSpan record(data, length);
    std::vector<std::string> old_keys(spec_.keys.size()), new_keys(spec_.keys.size());
    for (std::size_t k = 0; status == kOk && k < spec_.keys.size(); ++k) {
      int key = static_cast<int>(k);
      old_keys[k] = StoredKeyOf(key, AsBytes(record_));
      new_keys[k] = StoredKeyOf(key, record);
      if (old_keys[k] == new_keys[k]) continue;
      if (!(spec_.keys[k].segments[0].flags & kKeyModifiable)) {
        status = kModifiableKeyChanged;
      } else {
        status = CheckUnique(key, new_keys[k], position);
      }
    }
    for (std::size_t k = 0; status == kOk && k < spec_.keys.size(); ++k) {
      if (old_keys[k] == new_keys[k]) continue;
      status = RemoveEntry(static_cast<int>(k), old_keys[k], position);
      if (status == kOk) status = AddEntry(static_cast<int>(k), new_keys[k], position);
    }
    Statement* statement;
    if (status == kOk) status = FileStatement(kUpdateRecord, &statement);
    if (status == kOk) {
      Query query(*statement);
      query.Bind(1, std::int64_t{position});
      query.Bind(2, record);
      int rc = query.Step();
      if (rc != SQLITE_DONE) status = Fail(rc);
    }
    if (status == kOk) status = transaction.Commit();
  }
  if (taken) lock_.Unlock(position);
  if (status != kOk) return status;

  record_.assign(reinterpret_cast<const char*>(data), length);
  found_position_ = position;
  return Deliver(key_number, key_buffer, nullptr, nullptr);
}

Status SqliteFile::Delete() {
  if (!engine_.active()) return kInactive;
  if (read_only_) return kAccessDenied;
  if (!cursor_.on_record) return kInvalidPositioning;
  const Position position = cursor_.position;
  bool taken = false;
  Status status = CheckNotLocked(position, &taken);
  if (status != kOk) return status;

  {
    Transaction transaction(*this);
    status = transaction.Begin();
    if (status == kOk) status = FetchRecord(position, kInvalidPositioning);
    for (std::size_t k = 0; status == kOk && k < spec_.keys.size(); ++k) {
      int key = static_cast<int>(k);
      status = RemoveEntry(key, StoredKeyOf(key, AsBytes(record_)), position);
    }
    Statement* statement;
    if (status == kOk) status = FileStatement(kDeleteRecord, &statement);
    if (status == kOk) {
      Query query(*statement);
      query.Bind(1, std::int64_t{position});
      int rc = query.Step();
      if (rc != SQLITE_DONE) status = Fail(rc);
    }
    if (status == kOk) status = FileStatement(kCountDelete, &statement);
    if (status == kOk) {
      int rc = Run(*statement);
      if (rc != SQLITE_OK) status = Fail(rc);
    }
    if (status == kOk) status = transaction.Commit();
  }
  if (taken) lock_.Unlock(position);
  if (status != kOk) return status;
  // GetNext and GetPrevious continue from where the record stood.
  cursor_.on_record = false;
  return kOk;
}

Status SqliteFile::Stat(std::uint8_t* buffer) {
  if (!engine_.active()) return kInactive;
  if (buffer == nullptr) return kDataBufferTooShort;
  Statement* statement;
  Status status = FileStatement(kCountRecords, &statement);
  if (status != kOk) return status;
  std::int64_t records = 0;
  {
    Query query(*statement);
    int rc = query.Step();
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? kIoError : Fail(rc);
    records = query.Int(0);
    // A count below 0 or past the 4-byte positions: the file was damaged.
    if (!query.IsInt(0) || records < 0 || records > std::numeric_limits<Position>::max()) {
      return kIoError;
    }
  }
  EncodeStat(spec_, static_cast<std::uint32_t>(records), buffer);
  return kOk;
}

Status SqliteFile::BeginBulk() {
  if (!engine_.active()) return kInactive;
  if (read_only_) return kAccessDenied;
  if (bulk_) return kInvalidOperation;
  Statement* statement;
  Status status = FileStatement(kBegin, &statement);
  if (status != kOk) return status;
  int rc = Run(*statement);
  if (rc != SQLITE_OK) return Fail(rc);
  bulk_ = true;
  return kOk;
}

Status SqliteFile::EndBulk() {
  if (!bulk_) return kInvalidOperation;
  bulk_ = false;
  // The other Files see the group only now, or never when it is undone.
  ++*writes_;
  // SQLite rolls the whole transaction back after some I/O failures.
  if (db_->autocommit()) return kIoError;
  Statement* statement;
  Status status = FileStatement(kCommit, &statement);
  int rc = status == kOk ? Run(*statement) : SQLITE_OK;
  if (status == kOk && rc != SQLITE_OK) status = Fail(rc);
  if (status != kOk && FileStatement(kRollback, &statement) == kOk) Run(*statement);
  return status;
}

}  // namespace ov::recman
