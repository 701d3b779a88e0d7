// What an open record file is on either engine, apart from its database: the argument
// checks, the current record as a remembered stored key and position, the records read ahead
// of GetNext and GetPrevious (read_ahead.h), the gets and steps over them, the single record
// lock it holds, and the frame of every write. Each engine's File supplies the statements:
// the reads along a key, the record at a position, the three writes, the count, and taking
// and dropping a record lock.

#ifndef OV_PLATFORM_RECMAN_KEYED_FILE_H_
#define OV_PLATFORM_RECMAN_KEYED_FILE_H_

#include <memory>
#include <string>
#include <vector>

#include "platform/coding.h"
#include "platform/recman/engine.h"
#include "platform/recman/engine_base.h"
#include "platform/recman/read_ahead.h"

namespace ov::recman {

class KeyedFile : public File {
 public:
  ~KeyedFile() override;

  const FileSpec& spec() const final { return spec_; }
  Status Insert(const std::uint8_t* data, std::uint16_t length, int key_number,
                std::uint8_t* key_buffer) final;
  Status Update(const std::uint8_t* data, std::uint16_t length, int key_number,
                std::uint8_t* key_buffer) final;
  Status Write(const std::uint8_t* data, std::uint16_t length, int key_number,
               std::uint8_t* key_buffer) final;
  Status Delete() final;
  Status GetEqual(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                  std::uint16_t* length) final;
  Status GetNext(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                 std::uint16_t* length) final;
  Status GetPrevious(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                     std::uint16_t* length) final;
  Status GetGreaterOrEqual(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                           std::uint16_t* length) final;
  Status GetLessOrEqual(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                        std::uint16_t* length) final;
  Status GetFirst(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                  std::uint16_t* length) final;
  Status GetLast(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                 std::uint16_t* length) final;
  Status GetEqualKeyOnly(int key_number, std::uint8_t* key_buffer) final;
  Status GetNextKeyOnly(int key_number, std::uint8_t* key_buffer) final;
  Status GetPreviousKeyOnly(int key_number, std::uint8_t* key_buffer) final;
  Status GetEqualLock(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                      std::uint16_t* length) final;
  Status Unlock() final;
  Status GetPosition(Position* position) final;
  Status GetDirect(Position position, int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                   std::uint16_t* length) final;
  Status Stat(std::uint8_t* buffer) final;
  Status BeginReadGroup() final;
  Status EndReadGroup() final;

  // Releases the record lock this File holds, if any.
  void ReleaseLock();

 protected:
  // The reads along a key, one statement each; the engines number their other statements on
  // from kKeyReadCount.
  enum KeyRead {
    kFindEqual,
    kFetchNext,      // the records after a stored key and position, at most a number of them
    kFetchPrevious,  // the records before them, nearest first
    kFindGreaterOrEqual,
    kFindLessOrEqual,
    kFindFirst,
    kFindLast,
    kFetchNextKeys,  // as kFetchNext and kFetchPrevious, the raw keys alone
    kFetchPreviousKeys,
    kKeyReadCount
  };

  // Registers this File with engine until it closes.
  // REQUIRES: spec is the file's checked description; writes is the file's write count;
  // engine outlives this File.
  KeyedFile(EngineBase& engine, bool read_only, FileSpec spec,
            std::shared_ptr<std::uint64_t> writes);

  // The database's part. Each returns 0 or a failure status, which the caller returns.

  // Runs a find on key_number with from (a stored key; null for kFindFirst and kFindLast)
  // into found_position_ and record_ (through TakeRecord). not_found when there is no such
  // record. query is one of the kFind reads.
  virtual Status Find(int key_number, KeyRead query, const std::string* from, Status not_found) = 0;
  // The record at a position into found_position_ and record_: not_found when none is there.
  virtual Status FetchRecord(Position position, Status not_found) = 0;
  // Begins read_ahead_ and fills it with at most batch records, or their raw keys alone when
  // keys_only (fewer once they take ReadAhead::kMaxBytes), along key_number after (before)
  // from and from_position. 0 with at least one entry; kEndOfFile when there is none; kIoError
  // when the first is damaged, or a failure. A damaged entry or a failure after the first ends
  // the batch, for the step that reaches it to report.
  virtual Status FetchAhead(int key_number, bool forward, const std::string& from,
                            Position from_position, int batch, bool keys_only,
                            ReadAheadClock::time_point now) = 0;
  // Writes a checked record with its stored keys (one for each key, in key order): a new one at
  // *position, or the one at position; once written it becomes record_ at found_position_.
  // Each counts in *writes_. kDuplicateKey, and for
  // ReplaceRecord kModifiableKeyChanged, kRecordInUse (another File holds the lock), or
  // kInvalidPositioning (the record is gone).
  virtual Status InsertRecord(ConstByteSpan record, const std::vector<std::string>& keys,
                              Position* position) = 0;
  virtual Status ReplaceRecord(Position position, ConstByteSpan record,
                               const std::vector<std::string>& keys) = 0;
  // Write's one step where writes_in_one_step(): InsertRecord, or ReplaceRecord of the record
  // with the record's value of key 0, with their statuses (kInvalidPositioning aside).
  virtual Status WriteRecord(ConstByteSpan /*record*/, const std::vector<std::string>& /*keys*/,
                             Position* /*position*/) {
    return kInvalidOperation;
  }
  // Deletes the record at position: kRecordInUse, kInvalidPositioning as ReplaceRecord.
  virtual Status RemoveRecord(Position position) = 0;
  // The record count as kept in the file; Stat checks its range.
  virtual Status CountRecords(std::int64_t* records) = 0;
  // Takes the no-wait lock of position: kRecordInUse when another File holds it. *held tells
  // whether this File held it already.
  virtual Status TakeLock(Position position, bool* held) = 0;
  // Drops the lock of position this File took.
  virtual void DropLock(Position position) = 0;
  // Begins and ends the shared read of a read group; where the database has no cheaper way to
  // read in a group, nothing.
  virtual Status BeginGroupRead() { return kOk; }
  virtual Status EndGroupRead() { return kOk; }

  // Sets found_position_ and record_: 0, or kIoError when the record does not fit the file
  // (RecordFits, schema.h).
  Status TakeRecord(Position position, ConstByteSpan record);
  std::string StoredKeyOf(int key_number, ConstByteSpan record) const;

  const FileSpec spec_;
  const bool read_only_;
  bool read_group_ = false;  // between BeginReadGroup and EndReadGroup
  bool locked_ = false;
  Position locked_position_ = 0;
  ReadAhead read_ahead_;
  const std::shared_ptr<std::uint64_t> writes_;
  Position found_position_ = 0;
  std::string record_;  // the record last found; reused to keep its capacity

 private:
  // The current record. positioned: GetNext/GetPrevious have a place to continue from;
  // on_record: the record is there (it was not deleted through this File since).
  struct Cursor {
    bool positioned = false;
    bool on_record = false;
    Position position = 0;
    int key_number = 0;
    std::string raw_key;  // its key on key_number; reused to keep its capacity
  };

  // Checks a get's arguments: 0, or kInactive, kInvalidKeyNumber, kKeyBufferTooShort,
  // kDataBufferTooShort (data or length null when want_data).
  Status CheckGet(int key_number, const std::uint8_t* key_buffer, const std::uint8_t* data,
                  const std::uint16_t* length, bool want_data) const;
  // Checks a write's arguments and state, as CheckGet, plus kAccessDenied on a read-only
  // File, kInvalidOperation in a read group and kDataBufferTooShort for a record length the
  // file does not take.
  Status CheckWrite(const std::uint8_t* data, std::uint16_t length, int key_number,
                    const std::uint8_t* key_buffer) const;
  // The stored value of every key of a record, in key order.
  std::vector<std::string> StoredKeysOf(ConstByteSpan record) const;
  std::string StoredKeyFromBuffer(int key_number, const std::uint8_t* key_buffer) const;
  // Makes the record at position with that raw key current on key_number; copies the key into
  // key_buffer.
  void DeliverKey(int key_number, Position position, ConstByteSpan raw, std::uint8_t* key_buffer);
  // DeliverKey of a record, then, when data is not null, copies the record into data
  // (kDataBufferTooShort when it is longer).
  Status DeliverRecord(int key_number, Position position, ConstByteSpan record,
                       std::uint8_t* key_buffer, std::uint8_t* data, std::uint16_t* length);
  // DeliverRecord of record_ at found_position_: the current record moves away from the
  // read-ahead, which is forgotten.
  Status Deliver(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                 std::uint16_t* length);
  // DeliverRecord of the read-ahead's current entry; DeliverKey when it holds keys alone
  // (data is then null).
  Status DeliverAhead(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                      std::uint16_t* length);
  // The record just written at position becomes current, as a get of it would make it.
  Status DeliverWritten(Position position, ConstByteSpan record, int key_number,
                        std::uint8_t* key_buffer);
  Status FindAndDeliver(int key_number, KeyRead query, std::uint8_t* key_buffer, std::uint8_t* data,
                        std::uint16_t* length, Status not_found);
  // A step along key_number; of the key alone when data is null.
  Status Step(int key_number, bool forward, std::uint8_t* key_buffer, std::uint8_t* data,
              std::uint16_t* length);

  EngineBase& owner_;  // the engine that opened this File
  Cursor cursor_;
};

}  // namespace ov::recman

#endif  // OV_PLATFORM_RECMAN_KEYED_FILE_H_
