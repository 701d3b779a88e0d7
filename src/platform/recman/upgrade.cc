#include "platform/recman/upgrade.h"

#include <string>
#include <vector>

#include "platform/recman/key_codec.h"
#include "platform/recman/schema.h"

namespace ov::recman {
namespace {

constexpr int kPreviousFormat = 2;

// Whether file_spec says format 2. A file it cannot be read from is left to ReadSpec.
bool OfPreviousFormat(Database& db) {
  Statement statement;
  if (db.Prepare("SELECT format FROM file_spec", &statement) != SQLITE_OK) return false;
  Query query(statement);
  return query.Step() == SQLITE_ROW && query.IsInt(0) && query.Int(0) == kPreviousFormat;
}

// Runs SQL that returns no rows: 0 or the status of its failure.
Status Exec(Database& db, const std::string& sql) {
  int rc = db.Exec(sql.c_str());
  return rc == SQLITE_OK ? kOk : StatusFromSqlite(rc);
}

// Gives every key entry the raw key of its record, as inserts do.
Status FillRawKeys(Database& db, const FileSpec& spec) {
  std::vector<Statement> updates(spec.keys.size());
  for (std::size_t k = 0; k < spec.keys.size(); ++k) {
    int rc = db.Prepare("UPDATE " + KeyTable(static_cast<int>(k)) +
                            " SET raw = ?3 WHERE value = ?1 AND position = ?2",
                        &updates[k]);
    if (rc != SQLITE_OK) return StatusFromSqlite(rc);
  }
  Statement records;
  int rc = db.Prepare("SELECT position, data FROM records", &records);
  if (rc != SQLITE_OK) return StatusFromSqlite(rc);
  Query record_query(records);
  while ((rc = record_query.Step()) == SQLITE_ROW) {
    ConstByteSpan record = record_query.Blob(1);
    if (!RecordFits(spec, record.size())) continue;
    for (std::size_t k = 0; k < spec.keys.size(); ++k) {
      const std::string raw = RawKey(spec.keys[k], record);
      const std::string stored = StoredKey(spec.keys[k], spec.alternate, AsBytes(raw));
      Query update(updates[k]);
      update.Bind(1, stored);
      update.Bind(2, record_query.Int(0));
      update.Bind(3, raw);
      int update_rc = update.Step();
      if (update_rc != SQLITE_DONE) return StatusFromSqlite(update_rc);
    }
  }
  return rc == SQLITE_DONE ? kOk : StatusFromSqlite(rc);
}

Status Upgrade(Database& db) {
  // Another process may have upgraded the file since the first look.
  if (!OfPreviousFormat(db)) return kOk;
  FileSpec spec;
  Status status = ReadSpec(db, &spec, nullptr, kPreviousFormat);
  for (std::size_t k = 0; status == kOk && k < spec.keys.size(); ++k) {
    // Entries added now hold an empty raw key until they are filled below.
    status = Exec(db, "ALTER TABLE " + KeyTable(static_cast<int>(k)) +
                          " ADD COLUMN raw BLOB NOT NULL DEFAULT x''");
  }
  if (status == kOk) status = FillRawKeys(db, spec);
  if (status == kOk) {
    status = Exec(db, "UPDATE file_spec SET format = " + std::to_string(kFormatVersion));
  }
  return status;
}

}  // namespace

Status UpgradeFormat(Database& db) {
  // Most opens find the current format: they never take the write lock.
  if (!OfPreviousFormat(db)) return kOk;
  Status status = Exec(db, "BEGIN IMMEDIATE");
  if (status != kOk) return status;
  status = Upgrade(db);
  if (status == kOk) status = Exec(db, "COMMIT");
  if (!db.autocommit()) db.Exec("ROLLBACK");
  return status;
}

}  // namespace ov::recman
