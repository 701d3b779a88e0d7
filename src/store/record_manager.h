// The record manager interface: every database file of the system is reached through these
// calls. Files are opened by DOS-style path and named afterwards by a handle 3-19; each
// handle keeps its own position, key buffer and saved position, so sequential reads survive
// reads, writes and deletes in between. Whole records are read, written (insert or update
// decided here) and deleted by their key text on key 0. Every call returns a 16-bit status:
// 0 for success, a record manager status, or one of the layer's own.
//
// Statuses callers act on:
//    -1  open: a file whose name contains the requested name is already open (kAlreadyOpen)
//     0  success
//     4  key not found
//     5  duplicate key (insert of a sort entry that exists)
//     9  end of file
//    12  file not found; open: also the file has no BTPARMS.SYS entry (kNotInParameterFile)
//    20  the record manager is stopped (StopRecordManager) until StartRecordManager
//    84  record in use: another process holds its lock
//    85  file in use: still busy after kRetryLimit retries
// The layer's own:
//     3  open: no memory for the file control block (kNoMemory)
//    99  write, delete, add sort entry: the file was opened read-only (kReadOnly)
//   202  create: UPPER.ALT is missing or not a collating table (kNoCollatingTable)
//   206  a handle outside 3-19 or naming no open file (kBadHandle)
//   210  close: a handle outside 3-19 (kCloseBadHandle)
//   211  open: 17 files are open; close: the entry is empty (kTableFull)
//   300+n create: closing UPPER.ALT failed with host error n (kCloseCollatingTable + n)
//   999  no memory for a record buffer (kNoRecordBuffer)
//  1030  statistics: no memory for the statistics buffer (kNoStatisticsBuffer)
// Anything else is an engine failure (2 I/O error, 18 disk full, 22 record longer than the
// file's record buffer length, 29 key does not fit a page, 30 not a record file, 43 no record
// at the saved position, ...), for the file-error screen.
//
// Unless said otherwise a call works on key 0, and every engine call it makes that answers 85
// is repeated at once, up to kRetryLimit times.
//
// Key texts are taken up to their first NUL; key 0 is built from zero bytes and the key text,
// at most key length bytes of it, so a short key is filled with zero bytes (callers that need
// blanks format the key to its full length). Records begin with the record envelope, a
// 16-bit count of their bytes; a read copies that many bytes (at most the buffer's size), a
// write sends that many, or the file's minimum write length when that is more. Buffers
// passed for reading must hold the file's largest record.

#ifndef OV_STORE_RECORD_MANAGER_H_
#define OV_STORE_RECORD_MANAGER_H_

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/recman/engine.h"

namespace ov::store {

using Handle = std::int16_t;
using Status = recman::Status;

// The engine's statuses callers act on, by the engine's names (platform/recman/engine.h).
using recman::kAccessDenied;          // 46
using recman::kDuplicateKey;          //  5
using recman::kEndOfFile;             //  9
using recman::kFileInUse;             // 85
using recman::kFileNotFound;          // 12
using recman::kInactive;              // 20
using recman::kInvalidKeyLength;      // 29
using recman::kInvalidRecordAddress;  // 43
using recman::kKeyNotFound;           //  4
using recman::kRecordInUse;           // 84

constexpr Status kAlreadyOpen = -1;
constexpr Status kNoMemory = 3;
constexpr Status kNotInParameterFile = 12;
constexpr Status kReadOnly = 99;
constexpr Status kNoCollatingTable = 202;
constexpr Status kBadHandle = 206;
constexpr Status kCloseBadHandle = 210;
constexpr Status kTableFull = 211;  // open: 17 files open; close: the entry is empty
constexpr Status kCloseCollatingTable = 300;
constexpr Status kNoRecordBuffer = 999;
constexpr Status kNoStatisticsBuffer = 1030;

constexpr Handle kFirstHandle = 3;
constexpr Handle kLastHandle = 19;
constexpr int kMaxOpenFiles = 17;
constexpr int kRetryLimit = 100;  // retries of a call that meets status 85

using recman::kOpenNormal;    //  0
using recman::kOpenReadOnly;  // -2

// Bytes PositionKey returns at most.
constexpr int kPositionKeySize = 42;

// Clears the open-file table (files still in it are dropped) and opens BTPARMS.SYS of the
// current directory, ignoring its status. Returns 0.
Status Initialise();

// The engine for the record file at a host path, the one place that chooses: the PostgreSQL
// engine when the path's directory names a server (its SERVER.SYS, or OV_DATABASE_URL; see
// platform/recman/pg_setting.h), else the SQLite engine. Tools that work on record files
// directly (ovfile) take their engine here too.
recman::Engine& EngineFor(const std::string& host_path);

// Opens by DOS-style path, changed to upper case in place, in mode kOpenNormal or
// kOpenReadOnly. On 0 *handle names the file. kAlreadyOpen with that file's handle when an
// open file's name contains the path, starting at a path component ("P1.DAT" finds
// "C:\DATA\P1.DAT", not "CP1.DAT"). Every file but BTPARMS.SYS needs an entry in the
// BTPARMS.SYS of its directory (else kNotInParameterFile, nothing opened); that BTPARMS.SYS is
// opened too and stays open. kTableFull when 17 files are open; an engine failure (12 missing,
// 30 not a record file, 85 busy) leaves the table unchanged.
[[nodiscard]] Status OpenFile(std::string& path, int mode, Handle* handle);
// The path of the file the last failed OpenFile could not open: the BTPARMS.SYS of the
// directory when that is what failed (12 then means the parameter file is missing, not the
// file asked for), else the path as given (upper case). Empty after an OpenFile that
// succeeded. For messages that name the file.
const std::string& FailedOpenPath();
// Deletes a remaining placeholder, releases a lock, closes the file and empties the entry.
// kCloseBadHandle, kTableFull for an empty entry; on another failure the entry stays in use.
[[nodiscard]] Status CloseFile(Handle handle);
// Closes every open file, then resets the record manager (releasing every lock of this
// process); the first close status other than 0 and 3, else the status of the reset.
[[nodiscard]] Status CloseAll();
// CloseAll after closing everything still open, showing the installed close-failure screen
// (store/file_error.h) when it fails; then closes the program's stream files (dos/streams.h).
void ShutDownFiles();

// With a buffer copies the record whose key 0 equals the key text and saves its position;
// with an empty buffer only tests that the key exists. 4 when absent; with users > 1, also 4
// without looking when the handle holds a placeholder lock.
[[nodiscard]] Status ReadRecord(Handle handle, std::string_view key,
                                std::span<std::uint8_t> buffer);
// Updates the record with that key, or inserts the record when the key is absent (0 either
// way). kReadOnly on a read-only file, without touching it. Writing the key LockRecord
// inserted a placeholder for makes the placeholder a real record.
[[nodiscard]] Status WriteRecord(Handle handle, std::string_view key,
                                 std::span<const std::uint8_t> record);
// Inserts the record under that key, never replacing one: kDuplicateKey, nothing written,
// when the file holds the key already (a placeholder too). kReadOnly on
// a read-only file, without touching it. For records whose key the caller chose as free,
// which another process may take first.
[[nodiscard]] Status InsertRecord(Handle handle, std::string_view key,
                                  std::span<const std::uint8_t> record);
// 4 when absent, also when another process deleted the record at the same time; kReadOnly
// on a read-only file, without touching it.
[[nodiscard]] Status DeleteRecord(Handle handle, std::string_view key);
// Sequential reads go along key_number from now on: 0 when a record with exactly that key
// exists, 4 when not; the next ReadNext gives the first record whose key is at least the key
// text, the next ReadPrevious the last whose key is at most it.
[[nodiscard]] Status Start(Handle handle, int key_number, std::string_view key);
// The next (previous) record along the handle's key number, after the saved position (the
// last record read by key or sequentially); with an empty buffer nothing is copied. 9 at the
// end, which makes CurrentKey begin with character 255. The first read after open or Start
// positions by the key buffer; after a ReadRecord since open or Start it gives that record
// again (positioned by the key buffer when it has been deleted since), and the read after it
// continues from it.
[[nodiscard]] Status ReadNext(Handle handle, std::span<std::uint8_t> buffer);
[[nodiscard]] Status ReadPrevious(Handle handle, std::span<std::uint8_t> buffer);
// ReadNext and ReadPrevious of the key alone: *key receives the key of the record stepped to
// (as CurrentKey gives it), but the record is not read unless it is a first read, so a walk
// that tests keys costs a fraction of a walk of records. The saved position becomes the
// record's: ReadSaved then gives it, and the next sequential read continues from it. 9 at
// the end (*key empty), with the key buffer as after ReadNext.
[[nodiscard]] Status ReadNextKey(Handle handle, std::string* key);
[[nodiscard]] Status ReadPreviousKey(Handle handle, std::string* key);
// Copies the record at the saved position (the last record read by key or sequentially)
// into buffer; sequential reads continue from it as before. kInvalidRecordAddress when it is
// gone (deleted since its key was read); reads then continue from where it stood.
[[nodiscard]] Status ReadSaved(Handle handle, std::span<std::uint8_t> buffer);
// The data-file record that the next (previous) entry of a sort file points at; 9 at the end
// of the sort file.
[[nodiscard]] Status ReadNextViaSortFile(Handle data, Handle sort, std::span<std::uint8_t> buffer);
[[nodiscard]] Status ReadPreviousViaSortFile(Handle data, Handle sort,
                                             std::span<std::uint8_t> buffer);
// Inserts into the sort file an entry with the key text pointing at the record last read
// from the data file. 5 when the sort file has that key; kReadOnly on a read-only sort file.
[[nodiscard]] Status AddSortEntry(Handle data, Handle sort, std::string_view key);
// The key of the record last read, as text (up to the key's length or its first NUL).
[[nodiscard]] Status CurrentKey(Handle handle, std::string* key);
// Where the record at the saved position lies in the file (its engine position): records
// taken in that order are taken in the order they are stored. 0 for a bad handle.
recman::Position SavedPosition(Handle handle);
// ReadSaved of the record at a position SavedPosition gave, which becomes the saved position;
// kInvalidRecordAddress, the saved position unchanged, when no record is there.
[[nodiscard]] Status ReadAt(Handle handle, recman::Position position,
                            std::span<std::uint8_t> buffer);
// The key on key_number of the record at the saved position, as text of at most
// kPositionKeySize bytes (also after a failure, then what the key buffer holds); sequential
// reads go along key_number from now on. Not retried.
[[nodiscard]] Status PositionKey(Handle handle, int key_number, std::string* key);
// Refreshes key length (all segments of key 0) and record count.
[[nodiscard]] Status FileStatistics(Handle handle);
// Key length and record count from the last statistics call; 0 for a bad handle.
int KeyLength(Handle handle);
long RecordCount(Handle handle);
// The file's record length (its largest record, from its BTPARMS.SYS entry at open): the
// length a new record of the file is given. 0 for a bad handle.
int RecordLength(Handle handle);
// With users 1: 0 without doing anything. Otherwise a no-wait lock on the record with that
// key (84 when another process holds it); an absent key gets a placeholder record (zero but
// its envelope and key), which unlock or close deletes again unless it was written first. A
// record of that shape is a placeholder to whoever locks it, also one another workstation
// inserted (it may have lost the race for the lock): reads give 4 and unlock deletes it.
[[nodiscard]] Status LockRecord(Handle handle, std::string_view key);
// With users 1: 0. Deletes a remaining placeholder and releases the handle's lock.
[[nodiscard]] Status UnlockRecord(Handle handle, std::string_view key);
// Creates (replaces) a one-key file of records of fixed_length to record_length bytes with
// key 0 of key_length bytes at byte 2, and enters it in the BTPARMS.SYS of its directory
// (creating that when missing). A path without "\" is taken in the current directory.
// record_length 0 makes a sort file of key_length + 5 byte entries with the key at byte 4.
// Keys collate through UPPER.ALT of the current directory, except in files whose path holds
// DDB, CODES or PARM. 29 when the key fits no page size up to 4096.
[[nodiscard]] Status CreateFile(std::string path, int key_length, int record_length,
                                int fixed_length);
// Enters a file in the BTPARMS.SYS of its directory as CreateFile does (creating that when
// missing): inserted, or updated when there is one; for files made by the engine itself.
// 0, or the status of the engine call that failed.
[[nodiscard]] Status EnterInParameterFile(const std::string& path, int key_length,
                                          int record_length, int fixed_length);
// Bulk work on an open file: the writes through the handle between BeginBulk and EndBulk
// share one transaction (platform/recman/engine.h), many times cheaper than one each. Other
// processes see none of them before EndBulk and cannot write the file meanwhile, so EndBulk
// must come before the program waits for anything. Both return 0 or the engine's status;
// kBadHandle for a handle naming no file, kReadOnly for a read-only one (BeginBulk). A
// failing EndBulk (an I/O failure) keeps none of the group.
[[nodiscard]] Status BeginBulk(Handle handle);
[[nodiscard]] Status EndBulk(Handle handle);
// A read group on an open file: the reads through the handle between BeginReadGroup and
// EndReadGroup may share one read transaction (platform/recman/engine.h), cheaper than one
// each, and then see the file as it was at the first of them. No write or lock through the
// handle may come between them, and EndReadGroup must come before the program waits for
// anything. Both return 0 or the engine's status; kBadHandle for a handle naming no file.
[[nodiscard]] Status BeginReadGroup(Handle handle);
[[nodiscard]] Status EndReadGroup(Handle handle);
// Stops the record manager: every later call gives 20 until StartRecordManager.
[[nodiscard]] Status StopRecordManager();
void StartRecordManager();

// Returns the status when it is -1, 0, 4, 9 or 84 (and forgets the last host error).
// Otherwise shows the installed file-error screen (store/file_error.h: status, file, label,
// and the last host error), which waits for Esc or X, deletes the comm file when its path begins
// with "OVII", shuts the files down, releases the current screen block and ends the program with
// exit code 0.
[[nodiscard]] Status ReportFileError(std::string_view label, Handle handle, Status status);
// ReportFileError where no status of that list asks anything more of the caller: the operation
// was done (a write, a close, the end of a bulk group), needed nothing (the deletion of what is
// gone already, a start without an exact key, the open of a file open already), or its other
// answers were handled before.
void ReportIfFailed(std::string_view label, Handle handle, Status status);

// Test hooks: the next `count` engine calls answer 85 without reaching the engine; the
// number of engine calls made (busy answers included) since the process started.
void TEST_AnswerBusy(int count);
long TEST_EngineCalls();
// Test hook: LockRecord calls `hook` (when set) between inserting a placeholder and locking
// it, where another workstation may come between.
void TEST_SetPlaceholderHook(std::function<void()> hook);

}  // namespace ov::store

#endif  // OV_STORE_RECORD_MANAGER_H_
