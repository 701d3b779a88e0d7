// RAII wrappers for an SQLite connection and its prepared statements, and the one mapping of
// SQLite result codes to record manager statuses. Only the record manager includes this.

#ifndef OV_PLATFORM_RECMAN_SQLITE_DB_H_
#define OV_PLATFORM_RECMAN_SQLITE_DB_H_

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/coding.h"
#include "platform/recman/engine.h"

namespace ov::recman {

// The status for a failed SQLite call: CORRUPT -> kIoError, NOTADB -> kNotARecordFile,
// IOERR -> kIoError, FULL -> kDiskFull, BUSY/LOCKED -> kFileInUse, READONLY -> kAccessDenied,
// anything else -> kIoError. NOMEM is fatal: it throws std::bad_alloc, as a failed `new` does.
// REQUIRES: rc is not SQLITE_OK, SQLITE_ROW or SQLITE_DONE.
Status StatusFromSqlite(int rc);

// A prepared statement; finalized when destroyed.
class Statement {
 public:
  Statement() = default;
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool prepared() const { return stmt_ != nullptr; }
  sqlite3_stmt* get() const { return stmt_; }
  sqlite3_stmt** out() { return &stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// One execution of a prepared statement. Its destructor resets the statement, so that no
// read transaction outlives the call that ran it.
class Query {
 public:
  explicit Query(Statement& statement) : stmt_(statement.get()) {}
  ~Query() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  // The bytes must stay valid until the query ends.
  void Bind(int index, ConstByteSpan bytes);
  void Bind(int index, std::string_view bytes) {
    Bind(index, ConstByteSpan(reinterpret_cast<const Byte*>(bytes.data()), bytes.size()));
  }
  void Bind(int index, std::int64_t value) { sqlite3_bind_int64(stmt_, index, value); }

  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return sqlite3_step(stmt_); }

  std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
  bool IsInt(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_INTEGER; }
  bool IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
  // Valid until the next Step or the end of the query. A NULL column is empty.
  ConstByteSpan Blob(int column) const;

 private:
  sqlite3_stmt* stmt_;
};

// An open connection; closed when destroyed.
// REQUIRES: every Statement prepared on it is destroyed first.
class Database {
 public:
  // Opens path with the sqlite3_open_v2 flags. Returns the SQLite result code; on failure
  // *os_error receives the host errno (0 when none) and *db is null.
  static int Open(const std::string& path, int flags, std::unique_ptr<Database>* db, int* os_error);
  ~Database() {
    // Set only now: while the connection works, truncating the WAL at every checkpoint
    // would make long runs of writes slower.
    if (keeps_wal_) Exec("PRAGMA journal_size_limit = 0");
    sqlite3_close(db_);
  }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Runs SQL that returns no rows. Returns the SQLite result code.
  int Exec(const char* sql);
  int Prepare(std::string_view sql, Statement* statement);
  void SetBusyTimeout(int milliseconds) { sqlite3_busy_timeout(db_, milliseconds); }
  // False while a transaction is open.
  bool autocommit() const { return sqlite3_get_autocommit(db_) != 0; }
  std::int64_t last_insert_rowid() const { return sqlite3_last_insert_rowid(db_); }
  // Keeps the WAL and shared-memory files when the last connection closes, so that they
  // stay the files of whoever created them first (a writer) and nobody else makes new ones.
  // The WAL is emptied instead when this connection closes last.
  void KeepWalFiles() {
    int keep = 1;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
    keeps_wal_ = true;
  }
  // The host errno of the last failed file operation of this connection.
  int system_errno() const { return sqlite3_system_errno(db_); }

 private:
  explicit Database(sqlite3* db) : db_(db) {}
  sqlite3* db_;
  bool keeps_wal_ = false;
};

}  // namespace ov::recman

#endif  // OV_PLATFORM_RECMAN_SQLITE_DB_H_
