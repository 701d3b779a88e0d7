// One open record file on PostgreSQL (pg_engine.h): the statements of its table, prepared on
// the shared connection on first use, the current record as a remembered stored key and
// position, the single record lock it holds, and the records read ahead of GetNext and
// GetPrevious (read_ahead.h), under the same staleness bound as on SQLite.

#ifndef OV_PLATFORM_RECMAN_PG_FILE_H_
#define OV_PLATFORM_RECMAN_PG_FILE_H_

#include <memory>
#include <string>
#include <vector>

#include "platform/recman/engine.h"
#include "platform/recman/pg_conn.h"
#include "platform/recman/read_ahead.h"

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

class PgFile final : public File {
 public:
  // REQUIRES: spec is the file's checked description; writes is the file's write count.
  PgFile(PgEngineImpl& engine, std::shared_ptr<PgConnection> connection, PgTable table,
         bool read_only, FileSpec spec, std::shared_ptr<std::uint64_t> writes);
  ~PgFile() override;

  const FileSpec& spec() const override { return spec_; }
  Status Insert(const std::uint8_t* data, std::uint16_t length, int key_number,
                std::uint8_t* key_buffer) override;
  Status Update(const std::uint8_t* data, std::uint16_t length, int key_number,
                std::uint8_t* key_buffer) override;
  Status Delete() override;
  Status GetEqual(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                  std::uint16_t* length) override;
  Status GetNext(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                 std::uint16_t* length) override;
  Status GetPrevious(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                     std::uint16_t* length) override;
  Status GetGreaterOrEqual(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                           std::uint16_t* length) override;
  Status GetLessOrEqual(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                        std::uint16_t* length) override;
  Status GetFirst(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                  std::uint16_t* length) override;
  Status GetLast(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                 std::uint16_t* length) override;
  Status GetEqualKeyOnly(int key_number, std::uint8_t* key_buffer) override;
  Status GetEqualLock(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                      std::uint16_t* length) override;
  Status Unlock() override;
  Status GetPosition(Position* position) override;
  Status GetDirect(Position position, int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                   std::uint16_t* length) override;
  Status Stat(std::uint8_t* buffer) override;
  Status BeginBulk() override;
  Status EndBulk() override;

  // Releases the record lock this File holds, if any.
  void ReleaseLock();

 private:
  enum Query {
    kFindEqual,
    kFetchNext,      // the records after a stored key and position, at most a number of them
    kFetchPrevious,  // the records before them, nearest first
    kFindGreaterOrEqual,
    kFindLessOrEqual,
    kFindFirst,
    kFindLast,
    kKeyQueryCount,  // the queries above are per key, those below per file
    kFetchRecord = kKeyQueryCount,
    kInsert,
    kInsertInBulk,
    kUpdate,
    kDelete,
    kDeleteInBulk,
    kCount,
    kLock,
    kUnlock,
  };

  struct Cursor {
    bool positioned = false;
    bool on_record = false;
    Position position = 0;
    int key_number = 0;
    std::string stored_key;
  };

  // The connection statements run on: bulk work's own, or the shared one.
  PgConnection& connection() { return bulk_connection_ ? *bulk_connection_ : *connection_; }
  std::string Sql(Query query, int key_number) const;
  // Runs a statement on connection(): 0 or its failure, recorded with the engine.
  Status Run(Query query, int key_number, const PgParams& params, PgResult* result);
  Status RunOn(PgConnection& connection, Query query, int key_number, const PgParams& params,
               PgResult* result);
  Status ExecOn(PgConnection& connection, const std::string& sql);
  std::int64_t LockKey(Position position) const;

  Status CheckGet(int key_number, const std::uint8_t* key_buffer, const std::uint8_t* data,
                  const std::uint16_t* length, bool want_data) const;
  Status CheckWrite(const std::uint8_t* data, std::uint16_t length, int key_number,
                    const std::uint8_t* key_buffer) const;
  // The first row of a result (position, data) into found_position_ and record_.
  Status TakeRow(const PgResult& result, int position_column, int data_column);
  Status Find(int key_number, Query query, const std::string* from, Status not_found);
  Status FetchRecord(Position position, Status not_found);
  Status FetchAhead(int key_number, bool forward, const std::string& from, Position from_position,
                    int batch, ReadAheadClock::time_point now);
  Status DeliverRecord(int key_number, Position position, ConstByteSpan record,
                       std::uint8_t* key_buffer, std::uint8_t* data, std::uint16_t* length);
  Status Deliver(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                 std::uint16_t* length);
  Status FindAndDeliver(int key_number, Query query, std::uint8_t* key_buffer, std::uint8_t* data,
                        std::uint16_t* length, Status not_found);
  Status Step(int key_number, bool forward, std::uint8_t* key_buffer, std::uint8_t* data,
              std::uint16_t* length);
  std::string StoredKeyOf(int key_number, ConstByteSpan record) const;
  std::string StoredKeyFromBuffer(int key_number, const std::uint8_t* key_buffer) const;
  // kRecordInUse when another File of this process holds position's lock; else 0 and
  // *held tells whether this File holds it.
  Status CheckLocalLock(Position position, bool* held) const;
  // Why an update or delete of position changed no row: kInvalidPositioning when the record
  // is gone, kModifiableKeyChanged when record changes a key that may not change (update),
  // else kRecordInUse (another process holds its lock).
  Status WhyNotWritten(Position position, const ConstByteSpan* record);

  PgEngineImpl& engine_;
  std::shared_ptr<PgConnection> connection_;
  std::unique_ptr<PgConnection> bulk_connection_;
  const PgTable table_;
  FileSpec spec_;
  bool read_only_;
  bool locked_ = false;
  Position locked_position_ = 0;
  Cursor cursor_;
  ReadAhead read_ahead_;
  const std::shared_ptr<std::uint64_t> writes_;
  std::int64_t bulk_records_ = 0;  // records added in bulk work, counted at EndBulk
  Position found_position_ = 0;
  std::string record_;
};

}  // namespace ov::recman

#endif  // OV_PLATFORM_RECMAN_PG_FILE_H_
