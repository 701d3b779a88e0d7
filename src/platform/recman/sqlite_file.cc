#include "platform/recman/sqlite_file.h"

#include <algorithm>
#include <limits>

#include "platform/coding.h"
#include "platform/recman/key_codec.h"
#include "platform/recman/schema.h"
#include "platform/recman/sqlite_engine.h"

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
      // kFetchNextKeys
      "SELECT position, raw FROM @ WHERE (value, position) > (?1, ?2) "
      "ORDER BY value, position LIMIT ?3",
      // kFetchPreviousKeys
      "SELECT position, raw FROM @ WHERE (value, position) < (?1, ?2) "
      "ORDER BY value DESC, position DESC LIMIT ?3",
      // kFindAny
      "SELECT position FROM @ WHERE value = ?1 LIMIT 1",
      // kInsertEntry
      "INSERT INTO @(value, position, raw) VALUES (?1, ?2, ?3)",
      // kDeleteEntry
      "DELETE FROM @ WHERE value = ?1 AND position = ?2",
      // kUpdateRaw
      "UPDATE @ SET raw = ?3 WHERE value = ?1 AND position = ?2",
      // kInsertEntries: the rows follow
      "INSERT INTO @(value, position, raw) VALUES (?, ?, ?)",
      // kGreatest
      "SELECT max(value) FROM @",
  };
  return kSql[query];
}

const char* FileSql(int query) {
  static const char* const kSql[] = {
      "BEGIN IMMEDIATE",                                   // kBegin
      "BEGIN",                                             // kBeginRead
      "COMMIT",                                            // kCommit
      "ROLLBACK",                                          // kRollback
      "SELECT data FROM records WHERE position = ?1",      // kFetchRecord
      "INSERT INTO records(data) VALUES (?1)",             // kInsertRecord
      "UPDATE records SET data = ?2 WHERE position = ?1",  // kUpdateRecord
      "DELETE FROM records WHERE position = ?1",           // kDeleteRecord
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
// work the bulk transaction holds it, with no savepoint of its own: a write makes every
// check that can refuse it before it changes anything (Changing), so that a failure once it
// has begun changing the file is the storage's, and undoes the whole group.
class SqliteFile::Transaction {
 public:
  explicit Transaction(SqliteFile& file) : file_(file), bulk_(file.bulk_) {}
  ~Transaction() {
    if (!open_) return;
    if (!bulk_) {
      RunFileStatement(kRollback);
    } else if (changing_) {
      // A write must never stay half done: SQLite may have undone the group already.
      file_.UndoGroup();
    }
  }

  Status Begin() {
    // Once an I/O failure has undone the bulk transaction, nothing more joins the group.
    if (bulk_ && file_.db_->autocommit()) return file_.UndoneStatus();
    ++*file_.writes_;
    Status status = bulk_ ? kOk : RunFileStatement(kBegin);
    open_ = status == kOk;
    return status;
  }
  // The write's checks have passed; its changes follow.
  void Changing() { changing_ = true; }
  Status Commit() {
    Status status = bulk_ ? kOk : RunFileStatement(kCommit);
    if (status == kOk) open_ = false;
    return status;
  }

 private:
  Status RunFileStatement(FileQuery query) {
    Statement* statement = nullptr;
    Status status = file_.FileStatement(query, &statement);
    if (status != kOk) return status;
    int rc = Run(*statement);
    return rc == SQLITE_OK ? kOk : file_.Fail(rc);
  }

  SqliteFile& file_;
  const bool bulk_;
  bool open_ = false;
  bool changing_ = false;
};

SqliteFile::SqliteFile(SqliteEngineImpl& engine, const std::string& path, bool read_only,
                       std::unique_ptr<Database> db, FileSpec spec,
                       std::shared_ptr<std::uint64_t> writes)
    : KeyedFile(engine, read_only, std::move(spec), std::move(writes)),
      engine_(engine),
      lock_(path),
      waiting_(spec_.keys.size()),
      db_(std::move(db)),
      key_statements_(spec_.keys.size()) {}

SqliteFile::~SqliteFile() {
  if (bulk_) EndBulk();
  if (read_group_) EndReadGroup();
}

Status SqliteFile::Fail(int rc) {
  int primary = rc & 0xff;
  if (primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN) {
    engine_.RecordOsError(db_->system_errno());
  }
  return Failed(StatusFromSqlite(rc));
}

Status SqliteFile::Failed(Status status) {
  if (!bulk_) return status;
  last_failure_ = status;
  if (undone_by_ == kOk && db_->autocommit()) undone_by_ = status;
  return status;
}

void SqliteFile::UndoGroup() {
  if (!db_->autocommit()) {
    Statement* statement;
    if (FileStatement(kRollback, &statement) == kOk) Run(*statement);
  }
  if (undone_by_ == kOk) undone_by_ = last_failure_ != kOk ? last_failure_ : kIoError;
}

Status SqliteFile::UndoneStatus() const { return undone_by_ != kOk ? undone_by_ : kIoError; }

Status SqliteFile::KeyStatement(int key_number, int query, Statement** statement) {
  Statement& slot = key_statements_[key_number][query];
  if (!slot.prepared()) {
    std::string sql = KeySql(query);
    for (int row = 1; query == kInsertEntries && row < kEntriesPerInsert; ++row)
      sql += ", (?, ?, ?)";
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

bool SqliteFile::InHand(Position position) const {
  return bulk_ && in_hand_ != 0 && in_hand_ == position && found_position_ == position &&
         !db_->autocommit();
}

Status SqliteFile::Keep(Status status) {
  in_hand_ = bulk_ && status == kOk ? found_position_ : 0;
  return status;
}

Status SqliteFile::Find(int key_number, KeyRead kind, const std::string* from, Status not_found) {
  // A unique key's value names one record: the one in hand, when it has that value.
  if (kind == kFindEqual && InHand(found_position_) &&
      !(spec_.keys[key_number].segments[0].flags & kKeyDuplicates) &&
      StoredKeyOf(key_number, AsBytes(record_)) == *from) {
    return kOk;
  }
  Status status = AddWaitingEntries();
  if (status != kOk) return status;
  Statement* statement;
  status = KeyStatement(key_number, kind, &statement);
  if (status != kOk) return status;
  Query query(*statement);
  if (from != nullptr) query.Bind(1, *from);
  int rc = query.Step();
  if (rc == SQLITE_DONE) return not_found;
  if (rc != SQLITE_ROW) return Fail(rc);
  return Keep(TakeRecord(static_cast<Position>(query.Int(0)), query.Blob(1)));
}

Status SqliteFile::FetchRecord(Position position, Status not_found) {
  if (InHand(position)) return kOk;
  Statement* statement;
  Status status = FileStatement(kFetchRecord, &statement);
  if (status != kOk) return status;
  Query query(*statement);
  query.Bind(1, std::int64_t{position});
  int rc = query.Step();
  if (rc == SQLITE_DONE) return not_found;
  if (rc != SQLITE_ROW) return Fail(rc);
  return Keep(TakeRecord(position, query.Blob(0)));
}

Status SqliteFile::FetchAhead(int key_number, bool forward, const std::string& from,
                              Position from_position, int batch, bool keys_only,
                              ReadAheadClock::time_point now) {
  const int read = keys_only ? (forward ? kFetchNextKeys : kFetchPreviousKeys)
                             : (forward ? kFetchNext : kFetchPrevious);
  Status status = AddWaitingEntries();
  if (status != kOk) return status;
  Statement* statement;
  status = KeyStatement(key_number, read, &statement);
  if (status != kOk) return status;
  read_ahead_.Begin(key_number, forward, keys_only, *writes_, now);
  Query query(*statement);
  query.Bind(1, from);
  query.Bind(2, std::int64_t{from_position});
  query.Bind(3, std::int64_t{batch});
  const std::size_t key_length = spec_.keys[key_number].length();
  int rc = SQLITE_ROW;
  while (!read_ahead_.full() && (rc = query.Step()) == SQLITE_ROW) {
    ConstByteSpan bytes = query.Blob(1);
    if (keys_only ? bytes.size() != key_length : !RecordFits(spec_, bytes.size())) break;
    read_ahead_.Add(static_cast<Position>(query.Int(0)), bytes);
  }
  if (!read_ahead_.empty()) return kOk;
  if (rc == SQLITE_DONE) return kEndOfFile;
  return rc == SQLITE_ROW ? kIoError : Fail(rc);
}

Status SqliteFile::TakeLock(Position position, bool* held) {
  *held = locked_ && locked_position_ == position;
  int os_error = 0;
  Status status = lock_.Lock(position, &os_error);
  engine_.RecordOsError(os_error);
  if (status != kOk || *held) return status;
  status = AwaitWriters(position);
  if (status != kOk) lock_.Unlock(position);
  return status;
}

Status SqliteFile::AwaitWriters(Position position) {
  // A write transaction of this File's keeps every other writer out: their changes are in.
  if (!db_->autocommit()) return kOk;
  // So does one of another File of this process, and it knows what it changed.
  const SqliteFile* bulk = engine_.BulkFile(writes_.get());
  if (bulk != nullptr && !bulk->db_->autocommit()) {
    return bulk->ChangedInBulk(position) ? kRecordInUse : kOk;
  }
  bool marked = false;
  int os_error = 0;
  Status status = lock_.WritingMarked(&marked, &os_error);
  engine_.RecordOsError(os_error);
  if (status != kOk || !marked) return status;
  // A writer may have found the record free before the lock was taken here and not yet
  // committed: it holds the file's write transaction until it has, so beginning one waits
  // for it. A File opened read-only may begin one too, as it writes nothing in it.
  if (read_only_ && db_->Exec("PRAGMA query_only = 0") != SQLITE_OK) return kIoError;
  Statement* statement;
  status = FileStatement(kBegin, &statement);
  if (status == kOk) {
    int rc = Run(*statement);
    if (rc != SQLITE_OK) status = Fail(rc);
  }
  if (status == kOk && FileStatement(kRollback, &statement) == kOk) Run(*statement);
  if (read_only_ && db_->Exec("PRAGMA query_only = 1") != SQLITE_OK) status = kIoError;
  return status;
}

void SqliteFile::DropLock(Position position) { lock_.Unlock(position); }

Status SqliteFile::CheckUnique(int key_number, const std::string& stored, Position position) {
  if (spec_.keys[key_number].segments[0].flags & kKeyDuplicates) return kOk;
  WaitingEntries& bulk = waiting_[key_number];
  if (bulk.values.count(stored) != 0) return kDuplicateKey;
  Statement* statement;
  Status status = kOk;
  if (bulk_ && !bulk.greatest_known) {
    status = KeyStatement(key_number, kGreatest, &statement);
    if (status != kOk) return status;
    Query query(*statement);
    int rc = query.Step();
    if (rc != SQLITE_ROW) return Fail(rc);
    if (query.IsNull(0)) {
      bulk.greatest.reset();
    } else {
      const ConstByteSpan value = query.Blob(0);
      bulk.greatest.emplace(reinterpret_cast<const char*>(value.data()), value.size());
    }
    bulk.greatest_known = true;
  }
  if (bulk_ && (!bulk.greatest || stored > *bulk.greatest)) return kOk;
  status = KeyStatement(key_number, kFindAny, &statement);
  if (status != kOk) return status;
  Query query(*statement);
  query.Bind(1, stored);
  int rc = query.Step();
  if (rc == SQLITE_DONE) return kOk;
  if (rc != SQLITE_ROW) return Fail(rc);
  return static_cast<Position>(query.Int(0)) == position ? kOk : kDuplicateKey;
}

Status SqliteFile::ChangeEntry(KeyQuery change, int key_number, std::string_view stored,
                               Position position, std::string_view raw) {
  Statement* statement;
  Status status = KeyStatement(key_number, change, &statement);
  if (status != kOk) return status;
  Query query(*statement);
  query.Bind(1, stored);
  query.Bind(2, std::int64_t{position});
  if (change != kDeleteEntry) query.Bind(3, raw);
  int rc = query.Step();
  if (rc != SQLITE_DONE) return Fail(rc);
  if (change == kInsertEntry) NoteGreatest(key_number, stored);
  return kOk;
}

void SqliteFile::NoteGreatest(int key_number, std::string_view stored) {
  WaitingEntries& bulk = waiting_[key_number];
  if (bulk.greatest_known && (!bulk.greatest || stored > *bulk.greatest)) bulk.greatest = stored;
}

Status SqliteFile::AddWaitingEntries() {
  if (waiting_count_ == 0) return kOk;
  Status status = kOk;
  for (std::size_t k = 0; k < waiting_.size(); ++k) {
    WaitingEntries& waiting = waiting_[k];
    using Entry = WaitingEntries::Entry;
    const std::string_view bytes = waiting.bytes;
    const auto stored = [&](const Entry& e) { return bytes.substr(e.at, e.stored_length); };
    const auto raw = [&](const Entry& e) {
      return bytes.substr(e.at + e.stored_length, e.raw_length);
    };
    std::vector<Entry>& entries = waiting.entries;
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
      const int order = stored(a).compare(stored(b));
      return order != 0 ? order < 0 : a.position < b.position;
    });
    std::size_t i = 0;
    // Many rows a statement, then the rest one by one.
    Statement* statement = nullptr;
    if (entries.size() >= kEntriesPerInsert) {
      status = KeyStatement(static_cast<int>(k), kInsertEntries, &statement);
    }
    for (; status == kOk && entries.size() - i >= kEntriesPerInsert; i += kEntriesPerInsert) {
      Query query(*statement);
      for (int row = 0; row < kEntriesPerInsert; ++row) {
        const Entry& entry = entries[i + row];
        query.Bind(3 * row + 1, stored(entry));
        query.Bind(3 * row + 2, std::int64_t{entry.position});
        query.Bind(3 * row + 3, raw(entry));
      }
      int rc = query.Step();
      if (rc != SQLITE_DONE) status = Fail(rc);
      if (status == kOk)
        NoteGreatest(static_cast<int>(k), stored(entries[i + kEntriesPerInsert - 1]));
    }
    for (; status == kOk && i < entries.size(); ++i) {
      status = ChangeEntry(kInsertEntry, static_cast<int>(k), stored(entries[i]),
                           entries[i].position, raw(entries[i]));
    }
    entries.clear();
    waiting.bytes.clear();
    waiting.values.clear();
  }
  waiting_count_ = 0;
  // Records whose entries are not all in their key tables must not stay.
  if (status != kOk) UndoGroup();
  return status;
}

Status SqliteFile::CheckNotLocked(Position position) {
  const bool own = locked_ && locked_position_ == position;
  // This File's own lock keeps others out until a single write is committed, but in bulk
  // work it may move on before the group is.
  if (own && !bulk_) return kOk;
  int os_error = 0;
  Status status = kOk;
  if (!marked_) {
    status = lock_.MarkWriting(&os_error);
    marked_ = status == kOk;
  }
  bool held = false;
  if (status == kOk && !own) status = lock_.HeldElsewhere(position, &held, &os_error);
  engine_.RecordOsError(os_error);
  if (status == kOk && held) status = kRecordInUse;
  if (status == kOk && bulk_) changed_.insert(position);
  return status;
}

void SqliteFile::EndWrite() {
  if (!marked_ || bulk_) return;
  lock_.UnmarkWriting();
  marked_ = false;
}

Status SqliteFile::InsertRecord(ConstByteSpan record, const std::vector<std::string>& keys,
                                Position* position) {
  Transaction transaction(*this);
  Status status = transaction.Begin();
  for (std::size_t k = 0; status == kOk && k < keys.size(); ++k) {
    status = CheckUnique(static_cast<int>(k), keys[k], 0);
  }
  if (status != kOk) return status;
  Statement* statement;
  status = FileStatement(kInsertRecord, &statement);
  if (status != kOk) return status;
  transaction.Changing();
  {
    Query query(*statement);
    query.Bind(1, record);
    int rc = query.Step();
    if (rc != SQLITE_DONE) return Fail(rc);
  }
  std::int64_t rowid = db_->last_insert_rowid();
  // Positions are 4 bytes wide; a file that has handed them all out is full.
  if (rowid > std::numeric_limits<Position>::max()) return Failed(kDiskFull);
  *position = static_cast<Position>(rowid);
  for (std::size_t k = 0; status == kOk && k < keys.size(); ++k) {
    std::string raw = RawKey(spec_.keys[k], record);
    if (!bulk_) {
      status = ChangeEntry(kInsertEntry, static_cast<int>(k), keys[k], *position, raw);
      continue;
    }
    WaitingEntries& waiting = waiting_[k];
    if (!(spec_.keys[k].segments[0].flags & kKeyDuplicates)) waiting.values.insert(keys[k]);
    waiting.entries.push_back({static_cast<std::uint32_t>(waiting.bytes.size()),
                               static_cast<std::uint16_t>(keys[k].size()),
                               static_cast<std::uint16_t>(raw.size()), *position});
    waiting.bytes += keys[k];
    waiting.bytes += raw;
    ++waiting_count_;
  }
  if (status == kOk && waiting_count_ >= kMaxWaitingEntries) status = AddWaitingEntries();
  if (status == kOk) status = transaction.Commit();
  if (status == kOk) in_hand_ = bulk_ ? *position : 0;
  return status;
}

Status SqliteFile::ReplaceRecord(Position position, ConstByteSpan record,
                                 const std::vector<std::string>& new_keys) {
  Status status = AddWaitingEntries();
  if (status != kOk) return status;
  {
    Transaction transaction(*this);
    status = transaction.Begin();
    if (status == kOk) status = CheckNotLocked(position);
    if (status == kOk) status = FetchRecord(position, kInvalidPositioning);
    std::vector<std::string> old_keys(spec_.keys.size());
    for (std::size_t k = 0; status == kOk && k < spec_.keys.size(); ++k) {
      int key = static_cast<int>(k);
      old_keys[k] = StoredKeyOf(key, AsBytes(record_));
      if (old_keys[k] == new_keys[k]) continue;
      if (!(spec_.keys[k].segments[0].flags & kKeyModifiable)) {
        status = kModifiableKeyChanged;
      } else {
        status = CheckUnique(key, new_keys[k], position);
      }
    }
    if (status == kOk) transaction.Changing();
    for (std::size_t k = 0; status == kOk && k < spec_.keys.size(); ++k) {
      const int key = static_cast<int>(k);
      if (old_keys[k] == new_keys[k]) {
        // The same place in key order may still hold another raw key (a change of case).
        const std::string raw = RawKey(spec_.keys[k], record);
        if (RawKey(spec_.keys[k], AsBytes(record_)) != raw) {
          status = ChangeEntry(kUpdateRaw, key, new_keys[k], position, raw);
        }
        continue;
      }
      status = ChangeEntry(kDeleteEntry, key, old_keys[k], position, "");
      if (status == kOk) {
        status =
            ChangeEntry(kInsertEntry, key, new_keys[k], position, RawKey(spec_.keys[k], record));
      }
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
    if (status == kOk) in_hand_ = bulk_ ? position : 0;
  }
  EndWrite();
  return status;
}

Status SqliteFile::RemoveRecord(Position position) {
  Status status = AddWaitingEntries();
  if (status != kOk) return status;
  {
    Transaction transaction(*this);
    status = transaction.Begin();
    if (status == kOk) status = CheckNotLocked(position);
    if (status == kOk) status = FetchRecord(position, kInvalidPositioning);
    if (status == kOk) transaction.Changing();
    for (std::size_t k = 0; status == kOk && k < spec_.keys.size(); ++k) {
      int key = static_cast<int>(k);
      status = ChangeEntry(kDeleteEntry, key, StoredKeyOf(key, AsBytes(record_)), position, "");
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
    in_hand_ = 0;
  }
  EndWrite();
  return status;
}

Status SqliteFile::CountRecords(std::int64_t* records) {
  Statement* statement = nullptr;
  Status status = FileStatement(kCountRecords, &statement);
  if (status != kOk) return status;
  Query query(*statement);
  int rc = query.Step();
  if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? kIoError : Fail(rc);
  if (!query.IsInt(0)) return kIoError;
  *records = query.Int(0);
  return kOk;
}

Status SqliteFile::BeginBulk() {
  if (!engine_.active()) return kInactive;
  if (read_only_) return kAccessDenied;
  if (bulk_ || read_group_) return kInvalidOperation;
  Statement* statement;
  Status status = FileStatement(kBegin, &statement);
  if (status != kOk) return status;
  int rc = Run(*statement);
  if (rc != SQLITE_OK) return Fail(rc);
  bulk_ = true;
  engine_.NoteBulk(writes_.get(), this);
  undone_by_ = last_failure_ = kOk;
  for (WaitingEntries& bulk : waiting_) bulk.greatest_known = false;
  in_hand_ = 0;  // read before the bulk transaction: another process may have changed it since
  return kOk;
}

Status SqliteFile::EndBulk() {
  if (!bulk_) return kInvalidOperation;
  Status status = AddWaitingEntries();
  bulk_ = false;
  in_hand_ = 0;
  // The other Files see the group only now, or never when it is undone.
  ++*writes_;
  // SQLite rolls the whole transaction back after some I/O failures (a full disk among them).
  if (db_->autocommit()) {
    status = UndoneStatus();
  } else {
    Statement* statement;
    status = FileStatement(kCommit, &statement);
    int rc = status == kOk ? Run(*statement) : SQLITE_OK;
    if (status == kOk && rc != SQLITE_OK) status = Fail(rc);
    if (status != kOk && FileStatement(kRollback, &statement) == kOk) Run(*statement);
  }
  // Whoever locked a record the group changed waits until it is committed or undone.
  if (marked_) lock_.UnmarkWriting();
  marked_ = false;
  changed_.clear();
  engine_.NoteBulk(writes_.get(), nullptr);
  return status;
}

Status SqliteFile::BeginGroupRead() {
  // The bulk transaction already reads the file as one.
  if (bulk_) return kOk;
  Statement* statement;
  Status status = FileStatement(kBeginRead, &statement);
  if (status != kOk) return status;
  int rc = Run(*statement);
  if (rc != SQLITE_OK) return Fail(rc);
  read_transaction_ = true;
  return kOk;
}

Status SqliteFile::EndGroupRead() {
  if (!read_transaction_) return kOk;
  read_transaction_ = false;
  // SQLite ends a transaction itself after some I/O failures, reported by the read that met one.
  if (db_->autocommit()) return kOk;
  Statement* statement;
  Status status = FileStatement(kCommit, &statement);
  if (status != kOk) return status;
  int rc = Run(*statement);
  return rc == SQLITE_OK ? kOk : Fail(rc);
}

}  // namespace ov::recman
