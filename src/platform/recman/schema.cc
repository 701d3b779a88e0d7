#include "platform/recman/schema.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos/regular_file.h"
#include "platform/recman/spec_check.h"

namespace ov::recman {
namespace {

constexpr std::size_t kMaxRecordLength = 65535;
constexpr int kHeaderSize = 100;
constexpr char kSqliteMagic[] = "SQLite format 3";  // 16 bytes with its NUL
constexpr int kApplicationIdOffset = 68;

// SQLite failures while reading what should be our metadata: a missing table or column, a
// damaged page or a size too large to allocate (NOMEM) mean the file is not a record file;
// anything else (busy, unreadable, access denied) keeps its status.
Status ReadFailure(int rc) {
  switch (rc & 0xff) {
    case SQLITE_ERROR:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_NOMEM:
    case SQLITE_FORMAT:
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH:
    case SQLITE_RANGE:
      return kNotARecordFile;
    default:
      return StatusFromSqlite(rc);
  }
}

// kNotARecordFile, telling why when asked.
Status Inconsistent(std::string* why, const char* text) {
  if (why != nullptr) *why = text;
  return kNotARecordFile;
}

bool GetU16(const Query& query, int column, std::uint16_t* value) {
  if (!query.IsInt(column)) return false;
  std::int64_t v = query.Int(column);
  if (v < 0 || v > 0xffff) return false;
  *value = static_cast<std::uint16_t>(v);
  return true;
}

bool SameFlags(const FileSpec& a, const FileSpec& b) {
  for (std::size_t k = 0; k < a.keys.size(); ++k) {
    for (std::size_t s = 0; s < a.keys[k].segments.size(); ++s) {
      if (a.keys[k].segments[s].flags != b.keys[k].segments[s].flags) return false;
    }
  }
  return true;
}

Status ReadFileRow(Database& db, int expected, FileSpec* spec, std::string* why) {
  Statement statement;
  // deleted is read by Stat; naming it here checks that it is there.
  int rc = db.Prepare(
      "SELECT format, record_length, page_size, variable_length, scratch, alternate, deleted "
      "FROM file_spec",
      &statement);
  if (rc != SQLITE_OK) return ReadFailure(rc);
  Query query(statement);
  rc = query.Step();
  if (rc == SQLITE_DONE) return Inconsistent(why, "file_spec has no row");
  if (rc != SQLITE_ROW) return ReadFailure(rc);
  std::uint16_t format = 0, variable = 0, scratch = 0;
  ConstByteSpan alternate = query.Blob(5);
  if (!GetU16(query, 0, &format) || format != expected || !GetU16(query, 1, &spec->record_length) ||
      !GetU16(query, 2, &spec->page_size) || !GetU16(query, 3, &variable) || variable > 1 ||
      !GetU16(query, 4, &scratch) || scratch > 1 || alternate.size() != spec->alternate.size()) {
    return Inconsistent(why, "file_spec holds a value out of range or of another format");
  }
  spec->variable_length = variable == 1;
  spec->scratch = scratch == 1;
  std::memcpy(spec->alternate.data(), alternate.data(), alternate.size());
  rc = query.Step();
  if (rc == SQLITE_ROW) return Inconsistent(why, "file_spec has more than one row");
  return rc == SQLITE_DONE ? kOk : ReadFailure(rc);
}

Status ReadSegments(Database& db, FileSpec* spec, std::string* why) {
  Statement statement;
  int rc = db.Prepare(
      "SELECT key_number, segment, position, length, flags FROM key_segments "
      "ORDER BY key_number, segment",
      &statement);
  if (rc != SQLITE_OK) return ReadFailure(rc);
  Query query(statement);
  int total = 0;
  while ((rc = query.Step()) == SQLITE_ROW) {
    std::uint16_t key_number = 0, segment_number = 0;
    KeySegment segment;
    if (!GetU16(query, 0, &key_number) || !GetU16(query, 1, &segment_number) ||
        !GetU16(query, 2, &segment.position) || !GetU16(query, 3, &segment.length) ||
        !GetU16(query, 4, &segment.flags)) {
      return Inconsistent(why, "key_segments holds a value out of range");
    }
    // Keys and segments are numbered from 0 without gaps.
    if (key_number == spec->keys.size()) spec->keys.emplace_back();
    if (key_number + std::size_t{1} != spec->keys.size()) {
      return Inconsistent(why, "key_segments skips a key number");
    }
    std::vector<KeySegment>& segments = spec->keys.back().segments;
    if (segment_number != segments.size()) {
      return Inconsistent(why, "key_segments skips a segment number");
    }
    if (++total > kMaxSegments) return Inconsistent(why, "key_segments has too many segments");
    segments.push_back(segment);
  }
  return rc == SQLITE_DONE ? kOk : ReadFailure(rc);
}

// Compiling a statement over a table checks that the table and its columns exist.
Status CheckTable(Database& db, const std::string& sql, std::string* why) {
  Statement statement;
  int rc = db.Prepare(sql, &statement);
  if (rc == SQLITE_OK) return kOk;
  Status status = ReadFailure(rc);
  if (status == kNotARecordFile) Inconsistent(why, "a table is missing or has other columns");
  return status;
}

}  // namespace

bool RecordFits(const FileSpec& spec, std::size_t size) {
  // The data column may have been damaged or edited by hand: never take a key from outside it.
  return size >= spec.record_length && size <= kMaxRecordLength &&
         (spec.variable_length || size == spec.record_length);
}

std::string KeyTable(int key_number) { return "key_" + std::to_string(key_number); }

Status CheckHeader(const std::string& path, int* os_error) {
  *os_error = 0;
  // Never waits on a FIFO or device: those, and directories, are refused unopened.
  int fd = dos::OpenRegularFile(path, O_RDONLY);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return kFileNotFound;
    *os_error = errno;
    if (errno == EISDIR || errno == ENODEV) return kNotARecordFile;
    if (errno == EACCES || errno == EPERM) return kAccessDenied;
    return kIoError;
  }
  Byte header[kHeaderSize];
  ssize_t n;
  do {
    n = pread(fd, header, sizeof header, 0);
  } while (n < 0 && errno == EINTR);
  int read_error = errno;
  close(fd);
  if (n < 0) {
    *os_error = read_error;
    return kIoError;
  }
  if (n < kHeaderSize || std::memcmp(header, kSqliteMagic, sizeof kSqliteMagic) != 0) {
    return kNotARecordFile;
  }
  // The application id is big-endian, like every number in the SQLite header.
  const Byte* id = header + kApplicationIdOffset;
  std::uint32_t application_id = (std::uint32_t{id[0]} << 24) | (std::uint32_t{id[1]} << 16) |
                                 (std::uint32_t{id[2]} << 8) | std::uint32_t{id[3]};
  return application_id == kApplicationId ? kOk : kNotARecordFile;
}

int WriteSchema(Database& db, const FileSpec& spec) {
  std::string sql = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                    ";"
                    "CREATE TABLE file_spec(format INTEGER NOT NULL, record_length INTEGER "
                    "NOT NULL, page_size INTEGER NOT NULL, variable_length INTEGER NOT NULL, "
                    "scratch INTEGER NOT NULL, alternate BLOB NOT NULL, deleted INTEGER NOT "
                    "NULL);"
                    "CREATE TABLE key_segments(key_number INTEGER NOT NULL, segment INTEGER "
                    "NOT NULL, position INTEGER NOT NULL, length INTEGER NOT NULL, flags "
                    "INTEGER NOT NULL, PRIMARY KEY (key_number, segment));"
                    "CREATE TABLE records(position INTEGER PRIMARY KEY AUTOINCREMENT, "
                    "data BLOB NOT NULL);";
  for (std::size_t k = 0; k < spec.keys.size(); ++k) {
    sql += "CREATE TABLE " + KeyTable(static_cast<int>(k)) +
           "(value BLOB NOT NULL, position INTEGER NOT NULL, raw BLOB NOT NULL, "
           "PRIMARY KEY (value, position)) WITHOUT ROWID;";
  }
  int rc = db.Exec(sql.c_str());
  if (rc != SQLITE_OK) return rc;

  Statement file_row;
  rc = db.Prepare("INSERT INTO file_spec VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0)", &file_row);
  if (rc != SQLITE_OK) return rc;
  {
    Query query(file_row);
    query.Bind(1, std::int64_t{kFormatVersion});
    query.Bind(2, std::int64_t{spec.record_length});
    query.Bind(3, std::int64_t{spec.page_size});
    query.Bind(4, std::int64_t{spec.variable_length});
    query.Bind(5, std::int64_t{spec.scratch});
    query.Bind(6, ConstByteSpan(spec.alternate));
    rc = query.Step();
    if (rc != SQLITE_DONE) return rc;
  }
  Statement segment_row;
  rc = db.Prepare("INSERT INTO key_segments VALUES (?1, ?2, ?3, ?4, ?5)", &segment_row);
  if (rc != SQLITE_OK) return rc;
  for (std::size_t k = 0; k < spec.keys.size(); ++k) {
    for (std::size_t s = 0; s < spec.keys[k].segments.size(); ++s) {
      const KeySegment& segment = spec.keys[k].segments[s];
      Query query(segment_row);
      query.Bind(1, static_cast<std::int64_t>(k));
      query.Bind(2, static_cast<std::int64_t>(s));
      query.Bind(3, std::int64_t{segment.position});
      query.Bind(4, std::int64_t{segment.length});
      query.Bind(5, std::int64_t{segment.flags});
      rc = query.Step();
      if (rc != SQLITE_DONE) return rc;
    }
  }
  return SQLITE_OK;
}

namespace {

Status ReadSpecOnly(Database& db, int format, FileSpec* spec, std::string* why) {
  *spec = FileSpec();
  Status status = ReadFileRow(db, format, spec, why);
  if (status == kOk) status = ReadSegments(db, spec, why);
  if (status != kOk) return status;
  if (CheckSpec(*spec) != kOk) {
    return Inconsistent(why, "the stored file description could not have been created");
  }
  if (!SameFlags(*spec, NormalizedSpec(*spec))) {
    return Inconsistent(why, "the flags of a key's segments disagree");
  }
  status = CheckTable(db, "SELECT position, data FROM records", why);
  for (std::size_t k = 0; status == kOk && k < spec->keys.size(); ++k) {
    const char* columns =
        format >= 3 ? "SELECT value, position, raw FROM " : "SELECT value, position FROM ";
    status = CheckTable(db, columns + KeyTable(static_cast<int>(k)), why);
  }
  return status;
}

}  // namespace

Status ReadSpec(Database& db, FileSpec* spec, std::string* why, int format) {
  if (why != nullptr) why->clear();
  Status status = ReadSpecOnly(db, format, spec, why);
  if (status == kNotARecordFile && why != nullptr && why->empty()) {
    *why = "the tables of the file description are missing or damaged";
  }
  return status;
}

}  // namespace ov::recman
