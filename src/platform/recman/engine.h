// The record manager engine: keyed record files with the operations, statuses and locking
// the record manager interface (src/store) is written against. Files are given as host paths
// (DOS path mapping happens above this layer). The engine is an abstract interface so that a
// second engine can stand behind the same calls: SqliteEngine() and PgEngine().
//
// Every call returns a 16-bit status: 0 for success, otherwise one of the kStatus values.
// No call throws; a file that is not a record file, a bad argument or an I/O failure is a
// status, never a crash.

#ifndef OV_PLATFORM_RECMAN_ENGINE_H_
#define OV_PLATFORM_RECMAN_ENGINE_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ov::recman {

using Status = std::int16_t;

constexpr Status kOk = 0;
constexpr Status kInvalidOperation = 1;
constexpr Status kIoError = 2;
constexpr Status kFileNotOpen = 3;
constexpr Status kKeyNotFound = 4;
constexpr Status kDuplicateKey = 5;
constexpr Status kInvalidKeyNumber = 6;
constexpr Status kInvalidPositioning = 8;  // update/delete without a current record
constexpr Status kEndOfFile = 9;
constexpr Status kModifiableKeyChanged = 10;
constexpr Status kInvalidFileName = 11;
constexpr Status kFileNotFound = 12;
constexpr Status kDiskFull = 18;
constexpr Status kInactive = 20;  // the engine was stopped
constexpr Status kKeyBufferTooShort = 21;
// A get: the record is longer than the caller's buffer. Insert/update: the record is shorter
// than the record length, or longer in a fixed-length file.
constexpr Status kDataBufferTooShort = 22;
constexpr Status kPageSizeError = 24;  // create: not a multiple of 512 from 512 to 4096
constexpr Status kCreateIoError = 25;
constexpr Status kInvalidKeyPosition = 27;  // create: a segment lies outside the record length
constexpr Status kInvalidRecordLength = 28;
constexpr Status kInvalidKeyLength = 29;  // create: a key does not fit a page, or a bad segment
constexpr Status kNotARecordFile = 30;
constexpr Status kInvalidRecordAddress = 43;  // get direct: no record at that position
constexpr Status kAccessDenied = 46;          // a read-only File, or host permissions, deny it
constexpr Status kRecordInUse = 84;           // locked by another process
constexpr Status kFileInUse = 85;             // the file stays busy

// Key segment flags.
constexpr std::uint16_t kKeyDuplicates = 0x01;  // the key allows duplicate values
constexpr std::uint16_t kKeyModifiable = 0x02;  // update may change the key's value
constexpr std::uint16_t kKeyBinary = 0x04;      // compare as unsigned bytes (no collation)
constexpr std::uint16_t kKeySegmented = 0x10;   // another segment of the same key follows
constexpr std::uint16_t kKeyAlternate = 0x20;   // compare through the alternate collating table
constexpr std::uint16_t kKeyInteger = 0x40;  // little-endian signed integer of 1, 2, 4 or 8 bytes

struct KeySegment {
  std::uint16_t position = 0;  // byte offset in the record, from 0
  std::uint16_t length = 0;
  std::uint16_t flags = 0;  // kDuplicates/kModifiable are taken from the key's first segment
};

struct KeySpec {
  std::vector<KeySegment> segments;
  std::uint16_t length() const;  // total bytes of the key value
};

struct FileSpec {
  std::uint16_t record_length = 0;  // the fixed part: every record has at least this many bytes
  std::uint16_t page_size = 4096;   // kept as metadata only
  bool variable_length = false;     // records may be longer than record_length (up to 65535)
  bool scratch = false;             // a sort file: may trade durability for speed, never shared
  std::vector<KeySpec> keys;
  // The alternate collating sequence of keys with kKeyAlternate: byte b sorts as table[b].
  std::array<std::uint8_t, 256> alternate{};
};

// A physical position: stable for the life of the record, never reused while it exists.
using Position = std::uint32_t;

constexpr int kMaxKeyLength = 255;
constexpr int kMaxSegments = 63;  // all keys together; the stat buffer holds this many

constexpr int kOpenNormal = 0;
constexpr int kOpenReadOnly = -2;

// One open of a record file with its own current position (a "position block"). Every get
// sets the current record; key_buffer receives that record's key on the key number used
// (length bytes of that key; the buffer holds at least kMaxKeyLength bytes). Data buffers
// are in/out: *length gives the buffer's capacity and receives the record's length.
//
// Key order: keys compare as bytes after their transformation (alternate collation, integer
// order); records with equal values of a duplicate key come in insertion order.
//
// The current record is a remembered key value and position, not an open read: other
// processes see every change as soon as a call returns. GetNext and GetPrevious read ahead
// while a walk goes on: a step, or a get direct of the current record, may see the file as
// it was up to 20 ms earlier (a commit of another process is seen by every call that comes
// that much after it), while the writes of this process, through any File, are seen at
// once. A get that fails leaves the current record as it was; after a delete,
// GetNext/GetPrevious continue from where the deleted record stood. Any call may return
// kFileInUse (the file stayed busy), kIoError or kDiskFull; kInvalidKeyNumber for a key
// number the file does not have; kInactive after Stop.
class File {
 public:
  virtual ~File() = default;  // closes the file and releases its lock

  virtual const FileSpec& spec() const = 0;

  // Insert: the key fields come from the record; kDuplicateKey on a duplicate of a unique key.
  // The inserted record becomes current; key_buffer receives its key on key_number.
  [[nodiscard]] virtual Status Insert(const std::uint8_t* data, std::uint16_t length,
                                      int key_number, std::uint8_t* key_buffer) = 0;
  // Update and delete act on the current record (kInvalidPositioning without one);
  // kRecordInUse when another File holds its lock; kAccessDenied on a read-only File.
  // Update: kModifiableKeyChanged when it changes a key without kKeyModifiable,
  // kDuplicateKey when it gives a unique key a value another record has.
  [[nodiscard]] virtual Status Update(const std::uint8_t* data, std::uint16_t length,
                                      int key_number, std::uint8_t* key_buffer) = 0;
  [[nodiscard]] virtual Status Delete() = 0;
  // Write: Update of the record with the record's value of key 0 (a unique key), or Insert
  // when there is none, as one step: no other process's write or delete comes between the
  // look and the write, so the write never finds its look outdated. Only where
  // writes_in_one_step(); elsewhere a writer looks, then updates or inserts (kInvalidOperation).
  virtual bool writes_in_one_step() const { return false; }
  [[nodiscard]] virtual Status Write(const std::uint8_t* data, std::uint16_t length, int key_number,
                                     std::uint8_t* key_buffer) = 0;

  // Gets along key_number. GetEqual: the first record with the key buffer's value
  // (kKeyNotFound when none). GetGreaterOrEqual: the first at or after it; GetLessOrEqual:
  // the last at or before it; GetFirst/GetLast (operations 12, 13): the ends (kEndOfFile
  // when there is none). GetNext/GetPrevious step from the current record
  // (kInvalidPositioning without one; kEndOfFile past the end). On kDataBufferTooShort the
  // record is current and the first *length bytes of it are in data.
  [[nodiscard]] virtual Status GetEqual(int key_number, std::uint8_t* key_buffer,
                                        std::uint8_t* data, std::uint16_t* length) = 0;
  [[nodiscard]] virtual Status GetNext(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                                       std::uint16_t* length) = 0;
  [[nodiscard]] virtual Status GetPrevious(int key_number, std::uint8_t* key_buffer,
                                           std::uint8_t* data, std::uint16_t* length) = 0;
  [[nodiscard]] virtual Status GetGreaterOrEqual(int key_number, std::uint8_t* key_buffer,
                                                 std::uint8_t* data, std::uint16_t* length) = 0;
  [[nodiscard]] virtual Status GetLessOrEqual(int key_number, std::uint8_t* key_buffer,
                                              std::uint8_t* data, std::uint16_t* length) = 0;
  [[nodiscard]] virtual Status GetFirst(int key_number, std::uint8_t* key_buffer,
                                        std::uint8_t* data, std::uint16_t* length) = 0;
  [[nodiscard]] virtual Status GetLast(int key_number, std::uint8_t* key_buffer, std::uint8_t* data,
                                       std::uint16_t* length) = 0;
  // Get equal without transferring data (operation 55).
  [[nodiscard]] virtual Status GetEqualKeyOnly(int key_number, std::uint8_t* key_buffer) = 0;
  // GetNext and GetPrevious without transferring data (operations 56, 57): the same record
  // becomes current and its key comes back, but the record is not read, which makes a walk
  // of keys many times cheaper than one of records. Keys are read ahead as records are; a
  // GetDirect of the current record reads it and leaves the walk of keys going on after it.
  [[nodiscard]] virtual Status GetNextKeyOnly(int key_number, std::uint8_t* key_buffer) = 0;
  [[nodiscard]] virtual Status GetPreviousKeyOnly(int key_number, std::uint8_t* key_buffer) = 0;
  // Get equal taking a single-record no-wait lock (operation 205): kRecordInUse when another
  // process holds it, or kFileInUse while a write of the record that found it free may still
  // be under way (another process's bulk work). The record is read under the lock, so it
  // includes every write the lock's previous holder made, and every write that found the
  // record free before. The lock lasts until Unlock, the next locked get on this File, or
  // close; updates and deletes keep it.
  [[nodiscard]] virtual Status GetEqualLock(int key_number, std::uint8_t* key_buffer,
                                            std::uint8_t* data, std::uint16_t* length) = 0;
  [[nodiscard]] virtual Status Unlock() = 0;  // 0 also when nothing is locked

  // The current record's position (operation 22); kInvalidPositioning without one.
  [[nodiscard]] virtual Status GetPosition(Position* position) = 0;
  // The record at a position (operation 23); it becomes current on key_number, so that
  // GetNext/GetPrevious continue from it along that key. kInvalidRecordAddress when no record
  // is there.
  [[nodiscard]] virtual Status GetDirect(Position position, int key_number,
                                         std::uint8_t* key_buffer, std::uint8_t* data,
                                         std::uint16_t* length) = 0;

  // Statistics (operation 15) in the record manager's layout, at least kStatSize bytes:
  //   0 record length (16), 2 page size (16), 4 number of keys (16), 6 record count (32),
  //   10 file flags (16: 1 variable length), then per key segment 16 bytes from offset 16:
  //   +0 position counted from 1 (16), +2 length (16), +4 flags (16), +6 unique values (32,
  //   always 0: not kept). The record count is kept in the file, so this costs one read.
  static constexpr int kStatSize = 1024;
  [[nodiscard]] virtual Status Stat(std::uint8_t* buffer) = 0;

  // Bulk work (building a sort file, an import): the writes between BeginBulk and EndBulk
  // share one transaction, which makes each of them many times cheaper. Other processes see
  // none of them before EndBulk and cannot write meanwhile (kFileInUse), so EndBulk must come
  // before control returns to the user. A write that fails in bulk work undoes only itself,
  // except an I/O failure or a full disk, which may undo the whole group: EndBulk then
  // fails, and none of the group is kept. Destroying the File ends bulk work as EndBulk does.
  // BeginBulk: kAccessDenied on a read-only File, kInvalidOperation when already begun,
  // kFileInUse when the file stays busy. EndBulk: kInvalidOperation when not begun.
  [[nodiscard]] virtual Status BeginBulk() = 0;
  [[nodiscard]] virtual Status EndBulk() = 0;

  // A read group (a scan that reads the records of many keys it stepped to): the gets
  // between BeginReadGroup and EndReadGroup may share one read transaction, which makes each
  // of them cheaper, and then see the file as it was at the first of them. Nothing may be
  // written, locked or begun in bulk meanwhile (kInvalidOperation), and EndReadGroup must come
  // before the program waits for anything: the group holds back the commits of other
  // processes from this File and keeps the storage from folding them in. In bulk work a group
  // changes nothing. Destroying the File ends it. BeginReadGroup: kInvalidOperation when
  // already begun; EndReadGroup: kInvalidOperation when not begun.
  [[nodiscard]] virtual Status BeginReadGroup() = 0;
  [[nodiscard]] virtual Status EndReadGroup() = 0;
};

class Engine {
 public:
  virtual ~Engine() = default;

  // Creates (or replaces) a record file (operation 14). kInvalidKeyLength when a key is longer
  // than kMaxKeyLength or fewer than 8 of its entries (key length + 8 bytes) fit in a page,
  // or a segment is empty, an integer not of 1, 2, 4 or 8 bytes, an integer with kKeyAlternate
  // or has unknown flags; kInvalidKeyPosition when a segment lies outside record_length;
  // kPageSizeError, kInvalidRecordLength (0); kInvalidKeyNumber when there is no key or more
  // than kMaxSegments segments; kCreateIoError when the file cannot be written, or the path
  // names a directory, FIFO or device. The new file, its WAL files and its lock file are
  // made at once, group-writable in a setgid, group-writable directory (a shared
  // installation), with 0666 less the umask otherwise. The stored
  // description has kKeySegmented on every segment but a key's last, and the duplicates and
  // modifiable flags of a key's first segment on all its segments.
  [[nodiscard]] virtual Status Create(const std::string& path, const FileSpec& spec) = 0;
  // Opens a record file (operation 0) in mode kOpenNormal or kOpenReadOnly (any other mode:
  // kInvalidOperation). kFileNotFound when missing, kNotARecordFile when the file is not one
  // (the file is left unchanged), also for a directory, FIFO or device, which is never opened
  // (last_os_error EISDIR or ENODEV); kAccessDenied when this user may not read it, or may
  // only read it and its WAL files are missing (they would be this user's, and lock their
  // owner out: any user who may write the file makes them again); kFileInUse when it stays
  // busy, kIoError when it cannot be read. Each File is one SQLite connection and one open of
  // the lock file "<path>.lck". Writes to a file this user may only read give kAccessDenied.
  [[nodiscard]] virtual Status Open(const std::string& path, int mode,
                                    std::unique_ptr<File>* file) = 0;
  // Releases every lock this process holds (operation 28).
  [[nodiscard]] virtual Status Reset() = 0;
  // Stop (25) makes every later call return kInactive until Start.
  [[nodiscard]] virtual Status Stop() = 0;
  virtual void Start() = 0;
  virtual bool active() const = 0;

  // The host error number (errno) of the last failed file operation, 0 when none.
  virtual int last_os_error() const = 0;

  // Checks a record file through and through, without changing it: the storage's own
  // integrity check, the stored file description, the kept record count against the records,
  // and every key against the records (each record has exactly its key entries, and there are
  // no others). Appends one line of text to *problems for each difference found (at most 20
  // a key, then one line counting the rest), none when the file is sound; a line begins with
  // what it is about ("storage: ", "file description: ", "record count: ", "record 7: ",
  // "key 1: "). 0 when the check ran, whatever it found; kFileNotFound when the file
  // is missing, kNotARecordFile when it is not a record file at all (a damaged one is checked),
  // also a directory, FIFO or device; kAccessDenied when it may not be read; kFileInUse when
  // it stays busy, kIoError when it cannot be read, kInvalidOperation when problems is null,
  // kInactive after Stop.
  [[nodiscard]] virtual Status Check(const std::string& path,
                                     std::vector<std::string>* problems) = 0;
};

// The SQLite engine: one SQLite database per record file, at the record file's own path.
Engine& SqliteEngine();

// The PostgreSQL engine: the record files of a directory whose setting names a server
// (pg_setting.h) are tables of one schema on that server; a path names the file by its last
// component. Statuses as above, with these differences: Open and Create answer
// kInvalidFileName for a path whose directory names no server or an unusable setting,
// kAccessDenied for a setting that holds a password or a server that refuses this user, and
// kIoError when the server cannot be reached or its connection broke (last_os_error
// ECONNREFUSED or ECONNRESET). Create makes no files. The engine is a module the first call
// loads (pg_module.h); when it cannot be loaded, Open, Create and Check answer
// kInvalidFileName and PgEngineMessage says why.
Engine& PgEngine();

// The text of the PostgreSQL engine's last failure beyond its status (why a setting was
// refused, the server's own message); "" when there was none.
const std::string& PgEngineMessage();

}  // namespace ov::recman

#endif  // OV_PLATFORM_RECMAN_ENGINE_H_
