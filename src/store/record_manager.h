// The record manager interface: every database file of the system is reached through these
// calls. Files are opened by DOS-style path and named afterwards by a handle 3-19; each
// handle keeps its own position, key buffer and saved position, so sequential reads survive
// reads, writes and deletes in between. Whole records are read, written (insert or update
// decided here) and deleted by their key text on key 0. Every call returns a 16-bit status:
// 0 for success, a record manager status (4 not found, 5 duplicate, 9 end of file, 12 file
// not found, 84 record in use, 85 file in use), or one of the layer's own below.
//
// Key texts are taken up to their first NUL. Records begin with the record envelope, a
// 16-bit count of their bytes; buffers passed for reading must hold the file's largest record.

#ifndef OV_STORE_RECORD_MANAGER_H_
#define OV_STORE_RECORD_MANAGER_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ov::store {

using Handle = std::int16_t;
using Status = std::int16_t;

constexpr Status kAlreadyOpen = -1;
constexpr Status kNoMemory = 3;
constexpr Status kNotInParameterFile = 12;
constexpr Status kReadOnly = 99;
constexpr Status kNoCollatingTable = 202;
constexpr Status kBadHandle = 206;
constexpr Status kCloseBadHandle = 210;
constexpr Status kTableFull = 211;  // open: 17 files open; close: the entry is empty
constexpr Status kNoRecordBuffer = 999;
constexpr Status kNoStatisticsBuffer = 1030;

constexpr Handle kFirstHandle = 3;
constexpr Handle kLastHandle = 19;
constexpr int kMaxOpenFiles = 17;
constexpr int kRetryLimit = 100;  // retries of a call that meets status 85

constexpr int kOpenNormal = 0;
constexpr int kOpenReadOnly = -2;

// Clears the open-file table and opens BTPARMS.SYS of the current directory. Returns 0.
Status Initialise();

// Opens by path (changed to upper case in place). kAlreadyOpen with that file's handle when
// an open file's name contains the path.
Status OpenFile(std::string& path, int mode, Handle* handle);
Status CloseFile(Handle handle);
// Closes every open file, then resets the record manager; the status of the reset.
Status CloseAll();
// CloseAll with its "BTRIEVE ERROR: %d" report, then closes the program's stream files.
void ShutDownFiles();

// With an empty buffer only tests that the key exists.
Status ReadRecord(Handle handle, std::string_view key, std::span<std::uint8_t> buffer);
Status WriteRecord(Handle handle, std::string_view key, std::span<const std::uint8_t> record);
Status DeleteRecord(Handle handle, std::string_view key);
Status Start(Handle handle, int key_number, std::string_view key);
Status ReadNext(Handle handle, std::span<std::uint8_t> buffer);
Status ReadPrevious(Handle handle, std::span<std::uint8_t> buffer);
Status ReadNextViaSortFile(Handle data, Handle sort, std::span<std::uint8_t> buffer);
Status ReadPreviousViaSortFile(Handle data, Handle sort, std::span<std::uint8_t> buffer);
Status AddSortEntry(Handle data, Handle sort, std::string_view key);
// The key of the record last read, as text (key length bytes).
Status CurrentKey(Handle handle, std::string* key);
// The key on key_number of the record at the saved position: the first 42 bytes.
Status PositionKey(Handle handle, int key_number, std::string* key);
Status FileStatistics(Handle handle);
// Key length and record count from the last statistics call.
int KeyLength(Handle handle);
long RecordCount(Handle handle);
Status LockRecord(Handle handle, std::string_view key);
Status UnlockRecord(Handle handle, std::string_view key);
// record_length 0 makes a sort file of key_length + 5 byte entries.
Status CreateFile(std::string path, int key_length, int record_length, int fixed_length);
Status StopRecordManager();

// Returns the status when it is -1, 0, 4, 9 or 84. Otherwise shows the file-error screen,
// waits for Esc or X, shuts the files down and ends the program with exit code 0.
Status ReportFileError(std::string_view label, Handle handle, Status status);

}  // namespace ov::store

#endif  // OV_STORE_RECORD_MANAGER_H_
