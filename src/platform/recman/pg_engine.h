// The PostgreSQL engine behind PgEngine(): the record files of a database directory are
// tables in one schema of a server the directory's setting names (pg_setting.h):
//
//   ov_files   one row per record file: name, format, record_length, page_size, variable_length,
//   scratch, alternate (the
//              256-byte collating table), segments (8 bytes each: key number, position,
//              length, flags, 16-bit little-endian), records (the record count, kept by
//              every insert and delete in the same statement)
//   "<NAME>"   the records of the file named NAME: position (an identity column, handed out
//              one after the other and never twice, up to 2^32 - 1), data, and one column
//              k<n> per key holding the stored key (key_codec.h) as bytea, which compares
//              as memcmp does. Each key has an index on (k<n>, position), so that its order
//              is key order with duplicates in insertion order; a unique key's index is on
//              k<n> alone, and unique. Sort files are unlogged tables.
//
// A process keeps one connection per server, which every File on it shares: every call is
// one statement in its own transaction (no transaction stays open between calls), and the
// record locks are advisory locks of that connection, keyed by the file table's oid (unique
// in the database) and the position, so that the server releases them when the process ends or its
// connection breaks. Files of one process conflict through the engine's table of the locks they
// hold. Bulk work runs on a connection of its own, in one transaction holding the table in
// EXCLUSIVE mode (others read, and wait for writing until the busy bound: kFileInUse).

#ifndef OV_PLATFORM_RECMAN_PG_ENGINE_H_
#define OV_PLATFORM_RECMAN_PG_ENGINE_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/recman/engine_base.h"
#include "platform/recman/pg_conn.h"
#include "platform/recman/pg_setting.h"

namespace ov::recman {

class PgFile;

class PgEngineImpl final : public EngineBase {
 public:
  Status Create(const std::string& path, const FileSpec& spec) override;
  Status Open(const std::string& path, int mode, std::unique_ptr<File>* file) override;
  Status Reset() override;
  Status Check(const std::string& path, std::vector<std::string>* problems) override;

  // The text of the last failure that was not a plain status: the setting refused, the
  // server's own message.
  const std::string& last_message() const { return last_message_; }

  // Called by the Files.
  void RecordFailure(int os_error, const std::string& message);
  // The File of this process holding the lock with that key, or null.
  PgFile* LockHolder(std::int64_t key) const;
  void NoteLock(std::int64_t key, PgFile* holder) { locks_[key] = holder; }
  void ForgetLock(std::int64_t key) { locks_.erase(key); }
  // Whether a File of this process other than file holds a lock.
  bool OthersHoldLocks(const PgFile* file) const;
  // A new connection of its own to the server of connection (for bulk work).
  Status Connect(const std::string& connection, std::unique_ptr<PgConnection>* out);

 private:
  // What a path names: the setting of its directory, the shared connection to its server,
  // the quoted names of its schema, its ov_files table and its table.
  struct Place {
    PgSetting setting;
    std::shared_ptr<PgConnection> connection;
    std::string schema;
    std::string files;
    std::string table;
    std::string name;
  };
  Status Locate(const std::string& path, Place* place);
  // In a child process: forgets the parent's connections, Files and locks, which are not
  // this process's.
  void ForgetParent();
  // Reads the file's row of ov_files and its table's oid.
  Status ReadSpec(Place& place, std::int64_t* oid, FileSpec* spec);
  std::shared_ptr<std::uint64_t> WriteCount(const std::string& connection, std::int64_t oid);

  pid_t pid_ = getpid();
  std::string last_message_;
  std::map<std::string, std::shared_ptr<PgConnection>> connections_;
  std::map<std::int64_t, PgFile*> locks_;
  std::map<std::string, std::weak_ptr<std::uint64_t>> write_counts_;
};

}  // namespace ov::recman

#endif  // OV_PLATFORM_RECMAN_PG_ENGINE_H_
