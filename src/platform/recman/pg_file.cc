#include "platform/recman/pg_file.h"

#include "platform/recman/key_codec.h"
#include "platform/recman/pg_engine.h"
#include "platform/recman/schema.h"

namespace ov::recman {
namespace {

bool Unique(const KeySpec& key) { return !(key.segments[0].flags & kKeyDuplicates); }
bool Modifiable(const KeySpec& key) { return key.segments[0].flags & kKeyModifiable; }

std::string Column(int key_number) { return "k" + std::to_string(key_number); }

}  // namespace

PgFile::PgFile(PgEngineImpl& engine, std::shared_ptr<PgConnection> connection, PgTable table,
               bool read_only, FileSpec spec, std::shared_ptr<std::uint64_t> writes)
    : KeyedFile(engine, read_only, std::move(spec), std::move(writes)),
      engine_(engine),
      connection_(std::move(connection)),
      table_(std::move(table)) {}

PgFile::~PgFile() {
  if (bulk_connection_) EndBulk();
  ReleaseLock();
}

std::string PgFile::Sql(int query, int key_number) const {
  const std::string& t = table_.table;
  const std::string select = "SELECT position, data FROM " + t;
  std::string k = Column(key_number);
  // The raw key cut from the record, segment by segment.
  std::string raw;
  if (query == kFetchNextKeys || query == kFetchPreviousKeys) {
    for (const KeySegment& segment : spec_.keys[key_number].segments) {
      raw += (raw.empty() ? "" : " || ") + std::string("substring(data from ") +
             std::to_string(segment.position + 1) + " for " + std::to_string(segment.length) + ")";
    }
  }
  bool unique = query < kKeyReadCount && Unique(spec_.keys[key_number]);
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
    case kFetchNextKeys:
      return "SELECT position, " + raw + " FROM " + t + " WHERE " +
             (unique ? k + " >= $1 AND (" + k + " > $1 OR position > $2)"
                     : "(" + k + ", position) > ($1, $2)") +
             " ORDER BY " + up + " LIMIT $3";
    case kFetchPreviousKeys:
      return "SELECT position, " + raw + " FROM " + t + " WHERE " +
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
      // holds leaves the row alone. The lock taken to find out is a shared one: it keeps a
      // holder out until the commit, but not another process writing the row.
      std::string sql = "UPDATE " + t + " SET data = $2";
      std::string where = " WHERE position = $1";
      const std::size_t keys = spec_.keys.size();
      for (std::size_t n = 0; n < keys; ++n) {
        std::string column = Column(static_cast<int>(n)), param = "$" + std::to_string(n + 3);
        sql += ", " + column + " = " + param;
        if (!Modifiable(spec_.keys[n])) where += " AND " + column + " = " + param;
      }
      return sql + where + " AND ($" + std::to_string(keys + 3) +
             " OR pg_try_advisory_xact_lock_shared($" + std::to_string(keys + 4) +
             ")) RETURNING position";
    }
    case kWrite: {
      // $1 data, $2.. the keys, then the position whose lock this File holds (or -1) and the
      // lock key of position 0. An insert that meets the record with its key 0 updates that
      // record instead, on the conditions of kUpdate; the server's check of the unique key
      // leaves no moment between finding the record and writing it. Only a row the statement
      // inserted has no xmax (an updated one carries the statement's row lock): it alone counts.
      std::string sql = "WITH w AS (INSERT INTO " + t + " AS r(" + columns + ") VALUES (" + values +
                        ") ON CONFLICT (" + Column(0) + ") DO UPDATE SET data = EXCLUDED.data";
      std::string where = " WHERE";
      const std::size_t keys = spec_.keys.size();
      for (std::size_t n = 1; n < keys; ++n) {
        std::string column = Column(static_cast<int>(n));
        sql += ", " + column + " = EXCLUDED." + column;
        if (!Modifiable(spec_.keys[n])) where += " r." + column + " = EXCLUDED." + column + " AND";
      }
      return sql + where + " (r.position = $" + std::to_string(keys + 2) +
             " OR pg_try_advisory_xact_lock_shared($" + std::to_string(keys + 3) +
             " + r.position)) RETURNING r.position, r.xmax = 0 AS inserted), c AS (" + count +
             "+ 1" + of_file +
             " AND EXISTS (SELECT 1 FROM w WHERE inserted)) SELECT position FROM w";
    }
    case kDelete:
      return "WITH d AS (DELETE FROM " + t +
             " WHERE position = $1 AND ($2 OR pg_try_advisory_xact_lock_shared($3)) RETURNING "
             "position), c AS (" +
             count + "- 1" + of_file + " AND EXISTS (SELECT 1 FROM d)) SELECT position FROM d";
    case kDeleteInBulk:
      return "DELETE FROM " + t +
             " WHERE position = $1 AND ($2 OR pg_try_advisory_xact_lock_shared($3)) RETURNING "
             "position";
    case kCount:
      return "SELECT records FROM " + table_.files + of_file;
    case kLock:
      return "SELECT pg_try_advisory_lock($1)";
    case kUnlock:
      return "SELECT pg_advisory_unlock($1)";
  }
  return "";
}

Status PgFile::RunOn(PgConnection& connection, int query, int key_number, const PgParams& params,
                     PgResult* result) {
  std::string name = "f" + std::to_string(table_.oid) + "_" + std::to_string(query);
  if (query < kKeyReadCount) name += "_" + std::to_string(key_number);
  Status status = connection.Run(name, Sql(query, key_number), params, result);
  if (status != kOk && status != kDuplicateKey) {
    engine_.RecordFailure(connection.os_error(), connection.message());
  }
  return status;
}

Status PgFile::Run(int query, int key_number, const PgParams& params, PgResult* result) {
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

Status PgFile::Find(int key_number, KeyRead query, const std::string* from, Status not_found) {
  PgParams params;
  if (from != nullptr) params.AddBytes(*from);
  PgResult result;
  Status status = Run(query, key_number, params, &result);
  if (status != kOk) return status;
  if (result.rows() == 0) return not_found;
  return TakeRecord(static_cast<Position>(result.Int(0, 0)), result.Bytes(0, 1));
}

Status PgFile::FetchRecord(Position position, Status not_found) {
  PgParams params;
  params.AddInt8(position);
  PgResult result;
  Status status = Run(kFetchRecord, 0, params, &result);
  if (status != kOk) return status;
  if (result.rows() == 0) return not_found;
  return TakeRecord(position, result.Bytes(0, 0));
}

Status PgFile::FetchAhead(int key_number, bool forward, const std::string& from,
                          Position from_position, int batch, bool keys_only,
                          ReadAheadClock::time_point now) {
  PgParams params;
  params.AddBytes(from);
  params.AddInt8(from_position);
  params.AddInt8(batch);
  PgResult result;
  read_ahead_.Begin(key_number, forward, keys_only, *writes_, now);
  const int read = keys_only ? (forward ? kFetchNextKeys : kFetchPreviousKeys)
                             : (forward ? kFetchNext : kFetchPrevious);
  Status status = Run(read, key_number, params, &result);
  if (status != kOk) return status;
  const std::size_t key_length = spec_.keys[key_number].length();
  for (int row = 0; row < result.rows() && !read_ahead_.full(); ++row) {
    ConstByteSpan bytes = result.Bytes(row, 1);
    if (keys_only ? bytes.size() != key_length : !RecordFits(spec_, bytes.size())) break;
    read_ahead_.Add(static_cast<Position>(result.Int(row, 0)), bytes);
  }
  if (!read_ahead_.empty()) return kOk;
  return result.rows() == 0 ? kEndOfFile : kIoError;
}

Status PgFile::CheckLocalLock(Position position, bool* held) const {
  PgFile* holder = engine_.LockHolder(LockKey(position));
  *held = holder == this;
  return holder == nullptr || holder == this ? kOk : kRecordInUse;
}

Status PgFile::TakeLock(Position position, bool* held) {
  Status status = CheckLocalLock(position, held);
  if (status != kOk || *held) return status;
  // The lock belongs to the shared connection, also in bulk work: it is the one the server
  // ties to this process.
  PgParams params;
  params.AddInt8(LockKey(position));
  PgResult result;
  status = RunOn(*connection_, kLock, 0, params, &result);
  if (status != kOk) return status;
  if (result.rows() != 1 || result.Int(0, 0) == 0) return kRecordInUse;
  engine_.NoteLock(LockKey(position), this);
  return kOk;
}

void PgFile::DropLock(Position position) {
  engine_.ForgetLock(LockKey(position));
  // A broken connection has lost its locks already.
  if (connection_->broken()) return;
  PgParams params;
  params.AddInt8(LockKey(position));
  RunOn(*connection_, kUnlock, 0, params, nullptr);
}

Status PgFile::InsertRecord(ConstByteSpan record, const std::vector<std::string>& keys,
                            Position* position) {
  PgParams params;
  params.AddBytes(record);
  for (const std::string& key : keys) params.AddBytes(key);
  const bool bulk = bulk_connection_ != nullptr;
  ++*writes_;
  PgResult result;
  Status status = Run(bulk ? kInsertInBulk : kInsert, 0, params, &result);
  if (status != kOk) return status == kFileNotFound ? kIoError : status;
  if (result.rows() == 0) return kDuplicateKey;
  if (bulk) ++bulk_records_;
  *position = static_cast<Position>(result.Int(0, 0));
  return kOk;
}

Status PgFile::WhyNotWritten(Position position, const std::vector<std::string>* keys) {
  Status status = FetchRecord(position, kInvalidPositioning);
  if (status != kOk) return status;
  for (std::size_t k = 0; keys != nullptr && k < spec_.keys.size(); ++k) {
    if (!Modifiable(spec_.keys[k]) &&
        StoredKeyOf(static_cast<int>(k), AsBytes(record_)) != (*keys)[k]) {
      return kModifiableKeyChanged;
    }
  }
  return kRecordInUse;
}

Status PgFile::ReplaceRecord(Position position, ConstByteSpan record,
                             const std::vector<std::string>& keys) {
  bool held = false;
  Status status = CheckLocalLock(position, &held);
  if (status != kOk) return status;

  PgParams params;
  params.AddInt8(position);
  params.AddBytes(record);
  for (const std::string& key : keys) params.AddBytes(key);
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
  return result.rows() == 0 ? WhyNotWritten(position, &keys) : kOk;
}

bool PgFile::writes_in_one_step() const {
  return Unique(spec_.keys[0]) && bulk_connection_ == nullptr;
}

Status PgFile::WriteRecord(ConstByteSpan record, const std::vector<std::string>& keys,
                           Position* position) {
  // The server cannot see which File of this process holds a lock: look first. A record
  // another File has locked stays where it is until it is unlocked.
  if (engine_.OthersHoldLocks(this)) {
    Status status = Find(0, kFindEqual, &keys[0], kKeyNotFound);
    bool held = false;
    if (status == kOk) status = CheckLocalLock(found_position_, &held);
    if (status != kOk && status != kKeyNotFound) return status;
  }
  PgParams params;
  params.AddBytes(record);
  for (const std::string& key : keys) params.AddBytes(key);
  params.AddInt8(locked_ ? static_cast<std::int64_t>(locked_position_) : -1);
  params.AddInt8(LockKey(0));
  for (;;) {
    ++*writes_;
    PgResult result;
    Status status = Run(kWrite, 0, params, &result);
    if (status != kOk) return status == kFileNotFound ? kIoError : status;
    if (result.rows() == 1) {
      *position = static_cast<Position>(result.Int(0, 0));
      return kOk;
    }
    // The record with the key refused the update; when it has gone since, write again.
    status = Find(0, kFindEqual, &keys[0], kKeyNotFound);
    if (status == kOk) status = WhyNotWritten(found_position_, &keys);
    if (status != kKeyNotFound && status != kInvalidPositioning) return status;
  }
}

Status PgFile::RemoveRecord(Position position) {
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
  return kOk;
}

Status PgFile::CountRecords(std::int64_t* records) {
  PgResult result;
  Status status = Run(kCount, 0, PgParams(), &result);
  if (status != kOk) return status == kFileNotFound ? kIoError : status;
  if (result.rows() != 1) return kIoError;
  *records = result.Int(0, 0) + bulk_records_;
  return kOk;
}

Status PgFile::BeginBulk() {
  if (!engine_.active()) return kInactive;
  if (read_only_) return kAccessDenied;
  if (bulk_connection_ || read_group_) return kInvalidOperation;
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
