// One open record file on SQLite (keyed_file.h): a connection of its own with its prepared
// statements (prepared on first use, kept until close), and the lock file its record lock is
// taken on (record_lock.h).
//
// Every call runs in its own transaction: reads in one statement's implicit transaction,
// writes in BEGIN IMMEDIATE ... COMMIT, so nothing stays open between calls. In bulk work
// one transaction spans many calls; in a read group one read transaction spans the reads.
// Bulk work keeps every other writer out, so the record last read or written in it stays as
// stored: a get equal of it on a unique key, or a write of it, does not read it again. The
// key entries of the records it inserts wait in memory, and are added in key order, which
// makes them many times cheaper, before anything reads or changes a key table, once
// kMaxWaitingEntries wait, and at the end of the group. Each write
// counts in the write count the Files of this process open on the same file share, which tells
// their read-ahead that it no longer holds.
//
// A write of a record finds out whether another File holds its lock, keeping nothing on the
// record: holding a lock on each record changed in bulk work would make every further lock
// cost more. Instead the writer holds the writing mark (record_lock.h) from its write
// transaction until the change is committed, and whoever takes a lock while the mark is
// held waits for that transaction to end before reading the record.

#ifndef OV_PLATFORM_RECMAN_SQLITE_FILE_H_
#define OV_PLATFORM_RECMAN_SQLITE_FILE_H_

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/recman/keyed_file.h"
#include "platform/recman/record_lock.h"
#include "platform/recman/sqlite_db.h"

namespace ov::recman {

class SqliteEngineImpl;

class SqliteFile final : public KeyedFile {
 public:
  // REQUIRES: spec is the file's checked description; writes is the file's write count.
  SqliteFile(SqliteEngineImpl& engine, const std::string& path, bool read_only,
             std::unique_ptr<Database> db, FileSpec spec, std::shared_ptr<std::uint64_t> writes);
  ~SqliteFile() override;

  Status BeginBulk() override;
  Status EndBulk() override;

 private:
  // Statements per key after the reads, and per file.
  enum KeyQuery {
    kFindAny = kKeyReadCount,  // whether a value is there (unique keys)
    kInsertEntry,
    kDeleteEntry,
    kUpdateRaw,      // the raw key of an entry whose stored key stays
    kInsertEntries,  // kInsertEntry of kEntriesPerInsert entries
    kGreatest,       // the greatest stored key
    kKeyQueryCount
  };
  enum FileQuery {
    kBegin,
    kBeginRead,
    kCommit,
    kRollback,
    kFetchRecord,
    kInsertRecord,
    kUpdateRecord,
    kDeleteRecord,
    kCountRecords,
    kCountDelete,
    kFileQueryCount
  };

  class Transaction;

  Status Find(int key_number, KeyRead query, const std::string* from, Status not_found) override;
  Status FetchRecord(Position position, Status not_found) override;
  Status FetchAhead(int key_number, bool forward, const std::string& from, Position from_position,
                    int batch, bool keys_only, ReadAheadClock::time_point now) override;
  Status InsertRecord(ConstByteSpan record, const std::vector<std::string>& keys,
                      Position* position) override;
  Status ReplaceRecord(Position position, ConstByteSpan record,
                       const std::vector<std::string>& keys) override;
  Status RemoveRecord(Position position) override;
  Status CountRecords(std::int64_t* records) override;
  Status TakeLock(Position position, bool* held) override;
  void DropLock(Position position) override;
  Status BeginGroupRead() override;
  Status EndGroupRead() override;

  // The status of a failed SQLite call, its host error kept; in bulk work, the first failure
  // after which the bulk transaction is gone is kept too.
  Status Fail(int rc);
  // In bulk work keeps status as the last failure (and, when the bulk transaction is gone,
  // as the failure that undid it). Returns status.
  Status Failed(Status status);
  // Undoes the bulk transaction (when SQLite has not yet), a write of it having failed
  // halfway: the last failure is the one that undid it.
  void UndoGroup();
  // Why the bulk transaction is gone: that failure (kDiskFull for a full disk), else kIoError.
  Status UndoneStatus() const;
  // Whether record_ holds the stored record at position, read or written in this bulk work.
  bool InHand(Position position) const;
  // After a read into record_: it is in hand when it is read in bulk work. Returns status.
  Status Keep(Status status);
  // query is a KeyRead or a KeyQuery.
  Status KeyStatement(int key_number, int query, Statement** statement);
  Status FileStatement(FileQuery query, Statement** statement);
  // Whether a unique key's stored value is taken by a record other than position.
  Status CheckUnique(int key_number, const std::string& stored, Position position);
  // Adds (kInsertEntry) or removes (kDeleteEntry) the key entry of position, or gives it the
  // raw key raw (kUpdateRaw; kInsertEntry gives it raw too).
  Status ChangeEntry(KeyQuery change, int key_number, std::string_view stored, Position position,
                     std::string_view raw);
  // Adds the waiting key entries in key order. A failure undoes the bulk work's group.
  Status AddWaitingEntries();
  // A stored key just added to the key table: the greatest, when it is greater.
  void NoteGreatest(int key_number, std::string_view stored);
  // In the write transaction, before update or delete of the record at position:
  // kRecordInUse when another File holds its lock. The writing mark is taken first, and kept
  // until the change is committed (EndWrite; in bulk work EndBulk).
  Status CheckNotLocked(Position position);
  // After a write outside bulk work: drops the writing mark.
  void EndWrite();
  // Whether this File, in bulk work, changed the record at position without holding its lock.
  bool ChangedInBulk(Position position) const { return bulk_ && changed_.count(position) != 0; }
  // A lock just taken on position: waits until no write that found it free before may still
  // be uncommitted. kRecordInUse when a File of this process in bulk work changed it,
  // kFileInUse when the write stays under way.
  Status AwaitWriters(Position position);

  SqliteEngineImpl& engine_;
  RecordLock lock_;
  bool bulk_ = false;
  Status undone_by_ = kOk;                // the failure that undid the bulk transaction
  Status last_failure_ = kOk;             // in bulk work
  bool read_transaction_ = false;         // a read group's, begun outside bulk work
  Position in_hand_ = 0;                  // see InHand; 0 when none
  bool marked_ = false;                   // holds the writing mark (RecordLock::MarkWriting)
  std::unordered_set<Position> changed_;  // see ChangedInBulk
  // What bulk work keeps of one key: the key entries waiting (their stored and raw keys one
  // after the other in bytes), for a unique key the stored keys waiting, and, once looked up,
  // the greatest stored key in the key table or none: a greater one is taken by no record
  // in the table, which no one else writes meanwhile.
  struct WaitingEntries {
    struct Entry {
      std::uint32_t at;  // in bytes: the stored key, then the raw key
      std::uint16_t stored_length, raw_length;
      Position position;
    };
    std::string bytes;
    std::vector<Entry> entries;
    std::unordered_set<std::string> values;
    bool greatest_known = false;
    std::optional<std::string> greatest;
  };
  static constexpr std::size_t kMaxWaitingEntries = 100000;
  static constexpr int kEntriesPerInsert = 64;
  std::vector<WaitingEntries> waiting_;  // one for each key
  std::size_t waiting_count_ = 0;
  // The connection outlives its statements (members are destroyed in reverse order).
  std::unique_ptr<Database> db_;
  std::array<Statement, kFileQueryCount> file_statements_;
  std::vector<std::array<Statement, kKeyQueryCount>> key_statements_;
};

}  // namespace ov::recman

#endif  // OV_PLATFORM_RECMAN_SQLITE_FILE_H_
