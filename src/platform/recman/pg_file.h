// One open record file on PostgreSQL (pg_engine.h, keyed_file.h): the statements of its
// table, prepared on the shared connection on first use. Its read-ahead keeps the same
// staleness bound as on SQLite.

#ifndef OV_PLATFORM_RECMAN_PG_FILE_H_
#define OV_PLATFORM_RECMAN_PG_FILE_H_

#include <memory>
#include <string>
#include <vector>

#include "platform/recman/keyed_file.h"
#include "platform/recman/pg_conn.h"

namespace ov::recman {

class PgEngineImpl;

// Where a File's table is and what it is.
struct PgTable {
  std::string connection;  // the connection string, for bulk work's own connection
  std::string files;       // the quoted ov_files table
  std::string table;       // the quoted table of the records
  std::string name;        // the file's name in ov_files
  std::int64_t oid = 0;    // the table's oid: lock keys and statement names
};

class PgFile final : public KeyedFile {
 public:
  // REQUIRES: spec is the file's checked description; writes is the file's write count.
  PgFile(PgEngineImpl& engine, std::shared_ptr<PgConnection> connection, PgTable table,
         bool read_only, FileSpec spec, std::shared_ptr<std::uint64_t> writes);
  ~PgFile() override;

  Status BeginBulk() override;
  Status EndBulk() override;

 private:
  // The statements after the reads along a key, all per file.
  enum Query {
    kFetchRecord = kKeyReadCount,
    kInsert,
    kInsertInBulk,
    kUpdate,
    kWrite,
    kDelete,
    kDeleteInBulk,
    kCount,
    kLock,
    kUnlock,
  };

  Status Find(int key_number, KeyRead query, const std::string* from, Status not_found) override;
  Status FetchRecord(Position position, Status not_found) override;
  Status FetchAhead(int key_number, bool forward, const std::string& from, Position from_position,
                    int batch, bool keys_only, ReadAheadClock::time_point now) override;
  Status InsertRecord(ConstByteSpan record, const std::vector<std::string>& keys,
                      Position* position) override;
  Status ReplaceRecord(Position position, ConstByteSpan record,
                       const std::vector<std::string>& keys) override;
  // Outside bulk work, where the table is this File's alone, one statement inserts or
  // updates.
  bool writes_in_one_step() const override;
  Status WriteRecord(ConstByteSpan record, const std::vector<std::string>& keys,
                     Position* position) override;
  Status RemoveRecord(Position position) override;
  Status CountRecords(std::int64_t* records) override;
  Status TakeLock(Position position, bool* held) override;
  void DropLock(Position position) override;

  // The connection statements run on: bulk work's own, or the shared one.
  PgConnection& connection() { return bulk_connection_ ? *bulk_connection_ : *connection_; }
  // query is a KeyRead or a Query.
  std::string Sql(int query, int key_number) const;
  // Runs a statement on connection(): 0 or its failure, recorded with the engine.
  Status Run(int query, int key_number, const PgParams& params, PgResult* result);
  Status RunOn(PgConnection& connection, int query, int key_number, const PgParams& params,
               PgResult* result);
  Status ExecOn(PgConnection& connection, const std::string& sql);
  std::int64_t LockKey(Position position) const;
  // kRecordInUse when another File of this process holds position's lock; else 0 and
  // *held tells whether this File holds it.
  Status CheckLocalLock(Position position, bool* held) const;
  // Why an update or delete of position changed no row: kInvalidPositioning when the record
  // is gone, kModifiableKeyChanged when keys (an update's, null for a delete) change a key
  // that may not change, else kRecordInUse (another process holds its lock).
  Status WhyNotWritten(Position position, const std::vector<std::string>* keys);

  PgEngineImpl& engine_;
  std::shared_ptr<PgConnection> connection_;
  std::unique_ptr<PgConnection> bulk_connection_;
  const PgTable table_;
  std::int64_t bulk_records_ = 0;  // records added in bulk work, counted at EndBulk
};

}  // namespace ov::recman

#endif  // OV_PLATFORM_RECMAN_PG_FILE_H_
