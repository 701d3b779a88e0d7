#include "platform/recman/pg_engine.h"

#include <cerrno>

#include "platform/coding.h"
#include "platform/recman/key_codec.h"
#include "platform/recman/pg_file.h"
#include "platform/recman/schema.h"
#include "platform/recman/spec_check.h"

namespace ov::recman {
namespace {

constexpr int kPgFormatVersion = 1;
constexpr std::size_t kSegmentBytes = 8;
constexpr std::size_t kMaxProblemsPerKey = 20;

std::string Hex(ConstByteSpan bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (Byte b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

std::string EncodeSegments(const FileSpec& spec) {
  std::string bytes;
  for (std::size_t k = 0; k < spec.keys.size(); ++k) {
    for (const KeySegment& segment : spec.keys[k].segments) {
      Byte entry[kSegmentBytes];
      ByteSpan out(entry);
      EncodeFixed16(Field(out, 0, 2), static_cast<std::uint16_t>(k));
      EncodeFixed16(Field(out, 2, 2), segment.position);
      EncodeFixed16(Field(out, 4, 2), segment.length);
      EncodeFixed16(Field(out, 6, 2), segment.flags);
      bytes.append(reinterpret_cast<const char*>(entry), kSegmentBytes);
    }
  }
  return bytes;
}

// The key segments back from their bytes; false when they are not whole or skip a key.
bool DecodeSegments(ConstByteSpan bytes, FileSpec* spec) {
  if (bytes.size() % kSegmentBytes != 0) return false;
  for (std::size_t at = 0; at < bytes.size(); at += kSegmentBytes) {
    ConstByteSpan entry = Field(bytes, at, kSegmentBytes);
    std::size_t key = DecodeFixed16(Field(entry, 0, 2));
    if (key == spec->keys.size()) spec->keys.emplace_back();
    if (key + 1 != spec->keys.size()) return false;
    spec->keys.back().segments.push_back({DecodeFixed16(Field(entry, 2, 2)),
                                          DecodeFixed16(Field(entry, 4, 2)),
                                          DecodeFixed16(Field(entry, 6, 2))});
  }
  return true;
}

bool SameSpec(const FileSpec& a, const FileSpec& b) {
  if (a.keys.size() != b.keys.size()) return false;
  for (std::size_t k = 0; k < a.keys.size(); ++k) {
    if (a.keys[k].segments.size() != b.keys[k].segments.size()) return false;
    for (std::size_t s = 0; s < a.keys[k].segments.size(); ++s) {
      const KeySegment &x = a.keys[k].segments[s], &y = b.keys[k].segments[s];
      if (x.position != y.position || x.length != y.length || x.flags != y.flags) return false;
    }
  }
  return true;
}

}  // namespace

void PgEngineImpl::RecordFailure(int os_error, const std::string& message) {
  NoteOsError(os_error);
  if (!message.empty()) last_message_ = message;
}

PgFile* PgEngineImpl::LockHolder(std::int64_t key) const {
  auto it = locks_.find(key);
  return it == locks_.end() ? nullptr : it->second;
}

bool PgEngineImpl::OthersHoldLocks(const PgFile* file) const {
  for (const auto& [key, holder] : locks_) {
    if (holder != file) return true;
  }
  return false;
}

Status PgEngineImpl::Connect(const std::string& connection, std::unique_ptr<PgConnection>* out) {
  int os_error = 0;
  std::string message;
  Status status = PgConnection::Connect(connection, out, &os_error, &message);
  if (status != kOk) RecordFailure(os_error, message);
  return status;
}

void PgEngineImpl::ForgetParent() {
  if (pid_ == getpid()) return;
  pid_ = getpid();
  connections_.clear();
  ForgetFiles();
  locks_.clear();
  write_counts_.clear();
}

Status PgEngineImpl::Locate(const std::string& path, Place* place) {
  ForgetParent();
  std::string why;
  Status status = ReadPgSetting(path, &place->setting, &why);
  if (status != kOk) {
    RecordFailure(status == kAccessDenied ? EACCES : status == kIoError ? EIO : EINVAL, why);
    return status == kFileNotFound ? kInvalidFileName : status;
  }
  std::shared_ptr<PgConnection>& shared = connections_[place->setting.connection];
  // A connection the server closed is given up: the Files on it keep failing, and this open
  // connects again, to a restarted server.
  if (shared != nullptr && shared->broken()) shared.reset();
  if (shared == nullptr) {
    std::unique_ptr<PgConnection> connection;
    status = Connect(place->setting.connection, &connection);
    if (status != kOk) return status;
    shared = std::move(connection);
  }
  place->connection = shared;
  place->name = PgTableName(path);
  place->schema = shared->Identifier(place->setting.schema);
  place->files = place->schema + ".ov_files";
  place->table = place->schema + "." + shared->Identifier(place->name);
  return kOk;
}

Status PgEngineImpl::ReadSpec(Place& place, std::int64_t* oid, FileSpec* spec) {
  PgConnection& connection = *place.connection;
  PgResult result;
  std::string sql =
      "SELECT format, record_length, page_size, variable_length, scratch, alternate, segments, "
      "to_regclass(" +
      connection.Literal(place.table) + ")::oid::int8 FROM " + place.files +
      " WHERE name = " + connection.Literal(place.name);
  PgParams none;
  Status status = connection.Run("", sql, none, &result);
  if (status == kFileNotFound) return kFileNotFound;
  if (status != kOk) {
    RecordFailure(connection.os_error(), connection.message());
    return status;
  }
  if (result.rows() == 0) return kFileNotFound;
  if (result.null(0, 7)) return kNotARecordFile;
  *spec = FileSpec();
  ConstByteSpan alternate = result.Bytes(0, 5);
  if (result.Int(0, 0) != kPgFormatVersion || alternate.size() != spec->alternate.size() ||
      !DecodeSegments(result.Bytes(0, 6), spec)) {
    return kNotARecordFile;
  }
  spec->record_length = static_cast<std::uint16_t>(result.Int(0, 1));
  spec->page_size = static_cast<std::uint16_t>(result.Int(0, 2));
  spec->variable_length = result.Int(0, 3) != 0;
  spec->scratch = result.Int(0, 4) != 0;
  std::copy(alternate.begin(), alternate.end(), spec->alternate.begin());
  if (CheckSpec(*spec) != kOk || !SameSpec(*spec, NormalizedSpec(*spec))) return kNotARecordFile;
  *oid = result.Int(0, 7);
  return kOk;
}

std::shared_ptr<std::uint64_t> PgEngineImpl::WriteCount(const std::string& connection,
                                                        std::int64_t oid) {
  std::erase_if(write_counts_, [](const auto& entry) { return entry.second.expired(); });
  std::weak_ptr<std::uint64_t>& slot = write_counts_[connection + '\n' + std::to_string(oid)];
  std::shared_ptr<std::uint64_t> count = slot.lock();
  if (count == nullptr) {
    count = std::make_shared<std::uint64_t>(0);
    slot = count;
  }
  return count;
}

Status PgEngineImpl::Create(const std::string& path, const FileSpec& spec) {
  if (!active()) return kInactive;
  Status status = CheckSpec(spec);
  if (status != kOk) return status;
  const FileSpec stored = NormalizedSpec(spec);
  Place place;
  status = Locate(path, &place);
  // A setting that cannot be used says so; a server that cannot be reached is an I/O
  // failure of the create.
  if (status == kIoError) return kCreateIoError;
  if (status != kOk) return status;
  PgConnection& connection = *place.connection;
  const std::string name = connection.Literal(place.name);
  std::string columns;
  for (std::size_t k = 0; k < stored.keys.size(); ++k) {
    columns += ", k" + std::to_string(k) + " bytea NOT NULL";
  }
  std::string sql =
      "CREATE SCHEMA IF NOT EXISTS " + place.schema + "; CREATE TABLE IF NOT EXISTS " +
      place.files +
      "(name text PRIMARY KEY, format int4 NOT NULL, record_length int4 NOT NULL, "
      "page_size int4 NOT NULL, variable_length bool NOT NULL, scratch bool NOT NULL, "
      "alternate bytea NOT NULL, segments bytea NOT NULL, records int8 NOT NULL); "
      "DROP TABLE IF EXISTS " +
      place.table + "; DELETE FROM " + place.files + " WHERE name = " + name + "; INSERT INTO " +
      place.files + " VALUES (" + name + ", " + std::to_string(kPgFormatVersion) + ", " +
      std::to_string(stored.record_length) + ", " + std::to_string(stored.page_size) + ", " +
      (stored.variable_length ? "true" : "false") + ", " + (stored.scratch ? "true" : "false") +
      ", decode('" + Hex(ConstByteSpan(stored.alternate)) + "', 'hex'), decode('" +
      Hex(AsBytes(EncodeSegments(stored))) + "', 'hex'), 0); CREATE " +
      (stored.scratch ? "UNLOGGED " : "") + "TABLE " + place.table +
      "(position int8 GENERATED ALWAYS AS IDENTITY (MINVALUE 1 MAXVALUE 4294967295) "
      "PRIMARY KEY, data bytea NOT NULL" +
      columns + ")";
  for (std::size_t k = 0; k < stored.keys.size(); ++k) {
    const std::string column = "k" + std::to_string(k);
    const bool unique = !(stored.keys[k].segments[0].flags & kKeyDuplicates);
    sql += std::string("; CREATE ") + (unique ? "UNIQUE " : "") + "INDEX ON " + place.table + "(" +
           column + (unique ? ")" : ", position)");
  }
  status = connection.Exec(sql);
  if (status == kOk) return kOk;
  RecordFailure(connection.os_error(), connection.message());
  return status == kDiskFull || status == kFileInUse ? status : kCreateIoError;
}

Status PgEngineImpl::Open(const std::string& path, int mode, std::unique_ptr<File>* file) {
  if (!active()) return kInactive;
  if (file == nullptr || (mode != kOpenNormal && mode != kOpenReadOnly)) {
    return kInvalidOperation;
  }
  Place place;
  Status status = Locate(path, &place);
  if (status != kOk) return status;
  std::int64_t oid = 0;
  FileSpec spec;
  status = ReadSpec(place, &oid, &spec);
  if (status != kOk) return status;
  PgTable table{place.setting.connection, place.files, place.table, place.name, oid};
  file->reset(new PgFile(*this, place.connection, std::move(table), mode == kOpenReadOnly,
                         std::move(spec), WriteCount(place.setting.connection, oid)));
  return kOk;
}

Status PgEngineImpl::Reset() {
  if (!active()) return kInactive;
  ForgetParent();
  ReleaseLocks();
  return kOk;
}

Status PgEngineImpl::Check(const std::string& path, std::vector<std::string>* problems) {
  if (!active()) return kInactive;
  if (problems == nullptr) return kInvalidOperation;
  Place place;
  Status status = Locate(path, &place);
  if (status != kOk) return status;
  std::int64_t oid = 0;
  FileSpec spec;
  status = ReadSpec(place, &oid, &spec);
  if (status == kNotARecordFile) {
    problems->push_back("file description: the stored file description is damaged");
    return kOk;
  }
  if (status != kOk) return status;
  PgConnection& connection = *place.connection;
  std::string columns;
  for (std::size_t k = 0; k < spec.keys.size(); ++k) columns += ", k" + std::to_string(k);
  // One statement: the records and the kept count seen at one instant.
  PgResult result;
  status = connection.Run("",
                          "SELECT position, data" + columns + ", (SELECT records FROM " +
                              place.files + " WHERE name = " + connection.Literal(place.name) +
                              ") FROM " + place.table + " ORDER BY position",
                          PgParams(), &result);
  if (status != kOk) {
    RecordFailure(connection.os_error(), connection.message());
    return status;
  }
  const int rows = result.rows();
  const int count_column = 2 + static_cast<int>(spec.keys.size());
  std::int64_t kept = 0;
  if (rows > 0) {
    kept = result.Int(0, count_column);
  } else {
    PgResult count;
    status = connection.Run(
        "",
        "SELECT records FROM " + place.files + " WHERE name = " + connection.Literal(place.name),
        PgParams(), &count);
    if (status != kOk) return status;
    if (count.rows() == 1) kept = count.Int(0, 0);
  }
  if (kept != rows) {
    problems->push_back("record count: " + std::to_string(kept) + " kept, " + std::to_string(rows) +
                        " records");
  }
  std::vector<std::size_t> per_key(spec.keys.size(), 0);
  for (int row = 0; row < rows; ++row) {
    const std::string position = std::to_string(result.Int(row, 0));
    ConstByteSpan data = result.Bytes(row, 1);
    if (!RecordFits(spec, data.size())) {
      problems->push_back("record " + position + ": " + std::to_string(data.size()) +
                          " bytes do not fit the record length");
      continue;
    }
    for (std::size_t k = 0; k < spec.keys.size(); ++k) {
      const KeySpec& key = spec.keys[k];
      std::string expected = StoredKey(key, spec.alternate, AsBytes(RawKey(key, data)));
      ConstByteSpan stored = result.Bytes(row, 2 + static_cast<int>(k));
      if (std::string(reinterpret_cast<const char*>(stored.data()), stored.size()) == expected) {
        continue;
      }
      if (++per_key[k] <= kMaxProblemsPerKey) {
        problems->push_back("key " + std::to_string(k) + ": record " + position +
                            " has an entry that is not its key");
      }
    }
  }
  for (std::size_t k = 0; k < spec.keys.size(); ++k) {
    if (per_key[k] > kMaxProblemsPerKey) {
      problems->push_back("key " + std::to_string(k) + ": " +
                          std::to_string(per_key[k] - kMaxProblemsPerKey) + " more problems");
    }
  }
  return kOk;
}

}  // namespace ov::recman
