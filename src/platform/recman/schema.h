// The SQLite schema of a record file, one database per record file:
//
//   file_spec     one row: format, record_length, page_size, variable_length, scratch,
//                 alternate (the 256-byte collating table), deleted (the number of records
//                 deleted so far, counted by each delete in its own transaction)
//   key_segments  one row per key segment: key_number, segment, position, length, flags
//   records       position INTEGER PRIMARY KEY AUTOINCREMENT (the record's position, never
//                 handed out twice), data BLOB. Positions are never given explicitly, so they
//                 are handed out one after the other, and sqlite_sequence's seq for records
//                 counts the records inserted so far (an insert undone is undone there too):
//                 less deleted, that is the record count, read without counting.
//   key_<n>       one index table per key, WITHOUT ROWID, PRIMARY KEY (value, position):
//                 value is the stored key (key_codec.h), so the table's order is key order
//                 with duplicates by position; raw is the raw key, so that a walk of keys
//                 alone never reads the records
//
// The header's application id marks the database as a record file.

#ifndef OV_PLATFORM_RECMAN_SCHEMA_H_
#define OV_PLATFORM_RECMAN_SCHEMA_H_

#include <cstdint>
#include <string>

#include "platform/recman/engine.h"
#include "platform/recman/sqlite_db.h"

namespace ov::recman {

constexpr std::uint32_t kApplicationId = 0x4f565246;  // "OVRF"
constexpr int kFormatVersion = 3;                     // 2: file_spec.deleted; 3: key_<n>.raw

// The record count as kept: one row, one column.
constexpr char kCountRecordsSql[] =
    "SELECT coalesce((SELECT seq FROM sqlite_sequence WHERE name = 'records'), 0) - deleted "
    "FROM file_spec";

// Whether a record of that size fits the file's record length (else the file is damaged).
bool RecordFits(const FileSpec& spec, std::size_t size);

// "key_<n>".
std::string KeyTable(int key_number);

// Checks with a plain read, before SQLite opens the file, that path holds an SQLite database
// with our application id. 0; kFileNotFound when it does not exist; kNotARecordFile when it
// is not a record file, also when it is a directory, FIFO or device, which is never opened
// (EISDIR or ENODEV in *os_error); kAccessDenied when it may not be read, kIoError when it
// cannot be (errno in *os_error).
Status CheckHeader(const std::string& path, int* os_error);

// Writes the application id, the tables and the file description. Returns the SQLite result.
// REQUIRES: db is a new, empty database inside a transaction; CheckSpec(spec) == 0.
int WriteSchema(Database& db, const FileSpec& spec);

// Reads the file description back. 0; kNotARecordFile when the file is of another format
// than format, a table is missing or the description is inconsistent, and then, when why
// is not null, a line saying what is wrong in *why; the status of an SQLite failure
// (kFileInUse, kIoError, kAccessDenied). Key tables of format 2 have no raw column.
Status ReadSpec(Database& db, FileSpec* spec, std::string* why = nullptr,
                int format = kFormatVersion);

}  // namespace ov::recman

#endif  // OV_PLATFORM_RECMAN_SCHEMA_H_
