// One open record file on SQLite: a connection of its own with its prepared statements
// (prepared on first use, kept until close), the current record as a remembered stored key
// and position, the single record lock it holds, and the records read ahead of GetNext and
// GetPrevious (read_ahead.h).
//
// Every call runs in its own transaction: reads in one statement's implicit transaction,
// writes in BEGIN IMMEDIATE ... COMMIT, so nothing stays open between calls. In bulk work
// one transaction spans many calls, and each write is a savepoint inside it. Each write
// counts in the write count the Files of this process open on the same file share, which
// tells their read-ahead that it no longer holds.

#ifndef OV_PLATFORM_RECMAN_SQLITE_FILE_H_
#define OV_PLATFORM_RECMAN_SQLITE_FILE_H_

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/recman/engine.h"
#include "platform/recman/read_ahead.h"
#include "platform/recman/record_lock.h"
#include "platform/recman/sqlite_db.h"

namespace ov::recman {

class SqliteEngineImpl;

class SqliteFile final : public File {
 public:
  // REQUIRES: spec is the file's checked description; writes is the file's write count.
  SqliteFile(SqliteEngineImpl& engine, const std::string& path, bool read_only,
             std::unique_ptr<Database> db, FileSpec spec, std::shared_ptr<std::uint64_t> writes);
  ~SqliteFile() override;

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
  // Statements per key, and per file.
  enum KeyQuery {
    kFindEqual,
    kFetchNext,      // the records after a stored key and position, at most a number of them
    kFetchPrevious,  // the records before them, nearest first
    kFindGreaterOrEqual,
    kFindLessOrEqual,
    kFindFirst,
    kFindLast,
    kFindAny,  // whether a value is there (unique keys)
    kInsertEntry,
    kDeleteEntry,
    kKeyQueryCount
  };
  enum FileQuery {
    kBegin,
    kCommit,
    kRollback,
    kFetchRecord,
    kInsertRecord,
    kUpdateRecord,
    kDeleteRecord,
    kSavepoint,
    kRelease,
    kRollbackTo,
    kCountRecords,
    kCountDelete,
    kFileQueryCount
  };

  // The current record. positioned: GetNext/GetPrevious have a place to continue from;
  // on_record: the record is there (it was not deleted through this File since).
  struct Cursor {
    bool positioned = false;
    bool on_record = false;
    Position position = 0;
    int key_number = 0;
    std::string stored_key;
  };

  class Transaction;

  Status Fail(int rc);
  Status KeyStatement(int key_number, KeyQuery query, Statement** statement);
  Status FileStatement(FileQuery query, Statement** statement);

  // Checks a get's arguments: 0, or kInactive, kInvalidKeyNumber, kKeyBufferTooShort,
  // kDataBufferTooShort (data or length null when want_data).
  Status CheckGet(int key_number, const std::uint8_t* key_buffer, const std::uint8_t* data,
                  const std::uint16_t* length, bool want_data) const;
  // Checks a write's arguments and state, as CheckGet, plus kAccessDenied on a read-only
  // File and kDataBufferTooShort for a record length the file does not take.
  Status CheckWrite(const std::uint8_t* data, std::uint16_t length, int key_number,
                    const std::uint8_t* key_buffer) const;
  // Runs a find on key_number with from (a stored key) as its argument, into found_position_
  // and record_. not_found when there is no such record.
  Status Find(int key_number, KeyQuery query, const std::string* from, Status not_found);
  // The record at a position into record_: 0, not_found, or a failure.
  Status FetchRecord(Position position, Status not_found);
  // Checks record_ with RecordFits (schema.h): 0 or kIoError.
  Status CheckRecord() const;
  // Fills the read-ahead with at most batch records (fewer once they take
  // ReadAhead::kMaxBytes) along key_number after (before) from and from_position. 0 with at
  // least one record; kEndOfFile when there is none; kIoError when the first is damaged, or a
  // failure. A damaged record or a failure after the first ends the batch, for the step that
  // reaches it to report.
  Status FetchAhead(int key_number, bool forward, const std::string& from, Position from_position,
                    int batch, ReadAheadClock::time_point now);
  // Makes a record at position current on key_number; copies its key into key_buffer and,
  // when data is not null, the record into data (kDataBufferTooShort when it is longer).
  Status DeliverRecord(int key_number, Position position, ConstByteSpan record,
                       std::uint8_t* key_buffer, std::uint8_t* data, std::uint16_t* length);
  // DeliverRecord of record_ at found_position_: the current record moves away from the
  // read-ahead, which is forgotten.
  Status Deliver(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                 std::uint16_t* length);
  // DeliverRecord of the read-ahead's current entry.
  Status DeliverAhead(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                      std::uint16_t* length);
  Status FindAndDeliver(int key_number, KeyQuery query, std::uint8_t* key_buffer,
                        std::uint8_t* data, std::uint16_t* length, Status not_found);
  Status Step(int key_number, bool forward, std::uint8_t* key_buffer, std::uint8_t* data,
              std::uint16_t* length);
  std::string StoredKeyOf(int key_number, ConstByteSpan record) const;
  std::string StoredKeyFromBuffer(int key_number, const std::uint8_t* key_buffer) const;
  // Whether a unique key's stored value is taken by a record other than position.
  Status CheckUnique(int key_number, const std::string& stored, Position position);
  Status AddEntry(int key_number, const std::string& stored, Position position);
  Status RemoveEntry(int key_number, const std::string& stored, Position position);
  // Before update or delete of the current record: kRecordInUse when another File holds its
  // lock. *taken tells whether a lock was taken to find out (release it afterwards).
  Status CheckNotLocked(Position position, bool* taken);

  SqliteEngineImpl& engine_;
  FileSpec spec_;
  bool read_only_;
  RecordLock lock_;
  bool locked_ = false;
  Position locked_position_ = 0;
  Cursor cursor_;
  ReadAhead read_ahead_;
  const std::shared_ptr<std::uint64_t> writes_;
  bool bulk_ = false;
  Position found_position_ = 0;
  std::string record_;  // the record last found; reused to keep its capacity
  // The connection outlives its statements (members are destroyed in reverse order).
  std::unique_ptr<Database> db_;
  std::array<Statement, kFileQueryCount> file_statements_;
  std::vector<std::array<Statement, kKeyQueryCount>> key_statements_;
};

}  // namespace ov::recman

#endif  // OV_PLATFORM_RECMAN_SQLITE_FILE_H_
