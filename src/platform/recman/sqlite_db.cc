#include "platform/recman/sqlite_db.h"

#include <new>

namespace ov::recman {

Status StatusFromSqlite(int rc) {
  // SQLITE_IOERR_NOMEM is an allocation failure reported as an I/O error.
  if (rc == SQLITE_IOERR_NOMEM) throw std::bad_alloc();
  switch (rc & 0xff) {
    case SQLITE_NOMEM:
      throw std::bad_alloc();
    case SQLITE_NOTADB:
      return kNotARecordFile;
    case SQLITE_FULL:
      return kDiskFull;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return kFileInUse;
    case SQLITE_READONLY:
      return kAccessDenied;
    default:  // SQLITE_CORRUPT, SQLITE_IOERR and the rest
      return kIoError;
  }
}

void Query::Bind(int index, ConstByteSpan bytes) {
  // A null pointer would bind NULL instead of an empty blob.
  static const Byte kEmpty = 0;
  const void* data = bytes.empty() ? &kEmpty : bytes.data();
  sqlite3_bind_blob(stmt_, index, data, static_cast<int>(bytes.size()), SQLITE_STATIC);
}

ConstByteSpan Query::Blob(int column) const {
  const void* data = sqlite3_column_blob(stmt_, column);
  int size = sqlite3_column_bytes(stmt_, column);
  if (data == nullptr || size <= 0) return {};
  return ConstByteSpan(static_cast<const Byte*>(data), static_cast<std::size_t>(size));
}

int Database::Open(const std::string& path, int flags, std::unique_ptr<Database>* db,
                   int* os_error) {
  sqlite3* handle = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
  *os_error = 0;
  if (rc != SQLITE_OK) {
    if (handle != nullptr) {
      *os_error = sqlite3_system_errno(handle);
      sqlite3_close(handle);
    }
    return rc;
  }
  sqlite3_extended_result_codes(handle, 1);
  db->reset(new Database(handle));
  return SQLITE_OK;
}

int Database::Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

int Database::Prepare(std::string_view sql, Statement* statement) {
  return sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                            SQLITE_PREPARE_PERSISTENT, statement->out(), nullptr);
}

}  // namespace ov::recman
