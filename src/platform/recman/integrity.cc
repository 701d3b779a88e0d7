#include "platform/recman/integrity.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/recman/key_codec.h"
#include "platform/recman/schema.h"

namespace ov::recman {
namespace {

// A key entry: the stored key followed by the raw key (both of the key's length), and its
// record.
using Entry = std::pair<std::string, Position>;

// Key values for a message: printable bytes as they are, others as \xNN.
std::string Printable(ConstByteSpan bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string text = "\"";
  for (Byte b : bytes) {
    if (b >= 0x20 && b < 0x7f && b != '"' && b != '\\') {
      text += static_cast<char>(b);
    } else {
      text += "\\x";
      text += kHex[b >> 4];
      text += kHex[b & 0xf];
    }
  }
  return text + "\"";
}

// A failed read during the check: damaged data ends the check as kNotARecordFile, which
// RunChecks reports as a problem; anything else keeps its status.
Status Failed(int rc) {
  const int primary = rc & 0xff;
  if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_ERROR) {
    return kNotARecordFile;
  }
  return StatusFromSqlite(rc);
}

Status StorageCheck(Database& db, std::vector<std::string>* problems) {
  Statement statement;
  int rc = db.Prepare("PRAGMA integrity_check", &statement);
  if (rc != SQLITE_OK) return Failed(rc);
  Query query(statement);
  while ((rc = query.Step()) == SQLITE_ROW) {
    ConstByteSpan text = query.Blob(0);
    std::string line(reinterpret_cast<const char*>(text.data()), text.size());
    if (line != "ok") problems->push_back("storage: " + line);
  }
  return rc == SQLITE_DONE ? kOk : Failed(rc);
}

// Runs a query of one row of integers into values.
Status Integers(Database& db, const char* sql, std::vector<std::int64_t>* values) {
  Statement statement;
  int rc = db.Prepare(sql, &statement);
  if (rc != SQLITE_OK) return Failed(rc);
  Query query(statement);
  rc = query.Step();
  if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? kIoError : Failed(rc);
  for (std::size_t i = 0; i < values->size(); ++i) (*values)[i] = query.Int(static_cast<int>(i));
  return kOk;
}

Status CountCheck(Database& db, std::vector<std::string>* problems) {
  std::vector<std::int64_t> kept(1), actual(3);
  Status status = Integers(db, kCountRecordsSql, &kept);
  if (status == kOk) {
    status = Integers(db,
                      "SELECT count(*), coalesce(max(position), 0), coalesce((SELECT seq FROM "
                      "sqlite_sequence WHERE name = 'records'), 0) FROM records",
                      &actual);
  }
  if (status != kOk) return status;
  if (kept[0] != actual[0]) {
    problems->push_back("record count: " + std::to_string(kept[0]) + " kept, " +
                        std::to_string(actual[0]) + " records");
  }
  if (actual[1] > actual[2]) {
    problems->push_back("positions: record " + std::to_string(actual[1]) +
                        " lies past the last position handed out, " + std::to_string(actual[2]));
  }
  return kOk;
}

// Reads every record; the entries each key should have go to expected[key], and the
// positions of the records, and of the damaged ones, to positions and damaged.
Status ReadRecords(Database& db, const FileSpec& spec, std::vector<std::vector<Entry>>* expected,
                   std::vector<Position>* positions, std::vector<Position>* damaged,
                   std::vector<std::string>* problems) {
  Statement statement;
  int rc = db.Prepare("SELECT position, data FROM records ORDER BY position", &statement);
  if (rc != SQLITE_OK) return Failed(rc);
  Query query(statement);
  while ((rc = query.Step()) == SQLITE_ROW) {
    const Position position = static_cast<Position>(query.Int(0));
    ConstByteSpan record = query.Blob(1);
    positions->push_back(position);
    if (!RecordFits(spec, record.size())) {
      damaged->push_back(position);
      problems->push_back("record " + std::to_string(position) + ": " +
                          std::to_string(record.size()) +
                          " bytes, which the record length does not allow");
      continue;
    }
    for (std::size_t k = 0; k < spec.keys.size(); ++k) {
      const KeySpec& key = spec.keys[k];
      const std::string raw = RawKey(key, record);
      (*expected)[k].emplace_back(StoredKey(key, spec.alternate, AsBytes(raw)) + raw, position);
    }
  }
  return rc == SQLITE_DONE ? kOk : Failed(rc);
}

// Compares key table k with the entries its records give it; both in (value, position) order.
Status KeyCheck(Database& db, const FileSpec& spec, int k, std::vector<Entry> expected,
                const std::vector<Position>& positions, const std::vector<Position>& damaged,
                std::vector<std::string>* problems) {
  std::sort(expected.begin(), expected.end());
  const std::string name = "key " + std::to_string(k) + ": ";
  const bool unique = (spec.keys[k].segments[0].flags & kKeyDuplicates) == 0;
  int found = 0;
  auto report = [&](const std::string& line) {
    if (++found <= kMaxKeyProblems) problems->push_back(name + line);
  };
  auto has = [](const std::vector<Position>& list, Position p) {
    return std::binary_search(list.begin(), list.end(), p);
  };

  Statement statement;
  const std::size_t length = spec.keys[k].length();
  int rc = db.Prepare(
      "SELECT value, position, raw FROM " + KeyTable(k) + " ORDER BY value || raw, position",
      &statement);
  if (rc != SQLITE_OK) return Failed(rc);
  Query query(statement);
  auto next = expected.begin();
  Entry previous;
  bool first = true;
  while ((rc = query.Step()) == SQLITE_ROW) {
    ConstByteSpan value = query.Blob(0), raw = query.Blob(2);
    Entry entry(std::string(reinterpret_cast<const char*>(value.data()), value.size()) +
                    std::string(reinterpret_cast<const char*>(raw.data()), raw.size()),
                static_cast<Position>(query.Int(1)));
    for (; next != expected.end() && *next < entry; ++next) {
      report("record " + std::to_string(next->second) + " has no entry");
    }
    if (next != expected.end() && *next == entry) {
      ++next;
    } else if (!has(positions, entry.second)) {
      report("entry " + Printable(value) + " for position " + std::to_string(entry.second) +
             ", which holds no record");
    } else if (!has(damaged, entry.second)) {
      report("entry " + Printable(value) + " for record " + std::to_string(entry.second) +
             " does not match the record");
    }
    if (unique && !first && previous.first.compare(0, length, entry.first, 0, length) == 0) {
      report("records " + std::to_string(previous.second) + " and " + std::to_string(entry.second) +
             " share the value " + Printable(value) + " of a unique key");
    }
    previous = std::move(entry);
    first = false;
  }
  if (rc != SQLITE_DONE) return Failed(rc);
  for (; next != expected.end(); ++next) {
    report("record " + std::to_string(next->second) + " has no entry");
  }
  if (found > kMaxKeyProblems) {
    problems->push_back(name + std::to_string(found - kMaxKeyProblems) + " more differences");
  }
  return kOk;
}

Status RunChecks(Database& db, std::vector<std::string>* problems) {
  Status status = StorageCheck(db, problems);
  if (status == kNotARecordFile) {
    problems->push_back("storage: damaged data ended the check");
    return kOk;
  }
  if (status != kOk) return status;
  FileSpec spec;
  std::string why;
  status = ReadSpec(db, &spec, &why);
  if (status == kNotARecordFile) {
    problems->push_back("file description: " + why);
    return kOk;
  }
  if (status != kOk) return status;
  status = CountCheck(db, problems);
  std::vector<std::vector<Entry>> expected(spec.keys.size());
  std::vector<Position> positions, damaged;
  if (status == kOk) status = ReadRecords(db, spec, &expected, &positions, &damaged, problems);
  for (std::size_t k = 0; status == kOk && k < spec.keys.size(); ++k) {
    status = KeyCheck(db, spec, static_cast<int>(k), std::move(expected[k]), positions, damaged,
                      problems);
  }
  if (status == kNotARecordFile) {
    problems->push_back("storage: damaged data ended the check");
    return kOk;
  }
  return status;
}

}  // namespace

Status CheckIntegrity(Database& db, std::vector<std::string>* problems) {
  // One read transaction: every part of the check sees the file in the same state.
  int rc = db.Exec("BEGIN");
  if (rc != SQLITE_OK) return StatusFromSqlite(rc);
  Status status = RunChecks(db, problems);
  db.Exec("ROLLBACK");
  return status;
}

}  // namespace ov::recman
