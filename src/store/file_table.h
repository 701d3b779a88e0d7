// The open-file table behind the record manager interface: 20 entries, 3 to 19 in use, each
// empty or holding the file control block of one open file. Internal to src/store.

#ifndef OV_STORE_FILE_TABLE_H_
#define OV_STORE_FILE_TABLE_H_

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/recman/engine.h"
#include "store/record_manager.h"

namespace ov::store {

// Bytes of a handle's key buffer: room for the longest key the engine has.
constexpr int kKeyBufferSize = recman::kMaxKeyLength;
// Bytes of key text a key buffer is built from.
constexpr int kKeyTextLimit = 100;
// The parameter file of each directory.
constexpr std::string_view kParameterFileName = "BTPARMS.SYS";

using KeyBuffer = std::array<std::uint8_t, kKeyBufferSize>;

// One open file.
struct FileControlBlock {
  int key_length = 0;            // key 0, from the file's statistics
  int record_buffer_length = 0;  // the largest record (the BTPARMS.SYS record length)
  int minimum_write_length = 0;  // the BTPARMS.SYS fixed length
  bool first_read = true;        // the next sequential read positions by key
  // A ReadRecord since open or Start set the saved position: the first read gives that record.
  bool read_record_first = false;
  int key_number = 0;     // key path of sequential reads
  long record_count = 0;  // from the last statistics call
  int open_mode = kOpenNormal;
  recman::Position saved_position = 0;  // the last record read by key or sequentially
  // The engine's current record is still the saved position on key_number (nothing else was
  // done on the file since the last sequential read), so the next step need not return to
  // it first. Every other operation that moves the engine's current record clears it.
  bool at_saved_position = false;
  bool lock_held = false;
  bool placeholder = false;  // the locked record was inserted by LockRecord
  std::string file_name;     // the DOS path as opened, upper case
  KeyBuffer key_buffer{};
  KeyBuffer locked_key{};  // key length bytes of the key locked by LockRecord
  std::unique_ptr<recman::File> file;
};

// The control block of an open handle; null for a handle outside 3-19 or an empty entry.
FileControlBlock* Entry(Handle handle);
// The whole table, indexed by handle (entries 0-2 stay empty).
std::array<std::unique_ptr<FileControlBlock>, kLastHandle + 1>& Table();

// Set by Initialise, cleared by ShutDownFiles.
bool& Initialised();

// The engines behind the interface as one (SQLite, and PostgreSQL where a directory names a
// server): stop, start and reset go to both; the last host error is the last of either.
recman::Engine& TheEngine();

// Key 0 built from key text: zero bytes, then the text up to its first NUL and at most
// `length` bytes.
KeyBuffer BuildKey(std::string_view text, int length);

// The text of a key buffer: its first `length` bytes up to the first NUL.
std::string KeyText(const KeyBuffer& key, int length);
// KeyText into *text, which keeps its capacity.
void SetKeyText(const KeyBuffer& key, int length, std::string* text);

// A temporary record buffer of the file's record buffer length: one per call, so that no
// caller needs a buffer of the largest record. Memory is taken at the first use: a step of
// keys alone seldom needs it.
class RecordBuffer {
 public:
  explicit RecordBuffer(const FileControlBlock& fcb);
  std::uint8_t* data();
  std::uint16_t capacity() const { return capacity_; }

 private:
  std::uint16_t capacity_;
  std::unique_ptr<std::uint8_t[]> data_;
};

// Copies a record read into `out`: its envelope count of bytes, bounded by what was read
// and by out's size. Nothing when out is empty.
void CopyRecord(const std::uint8_t* record, std::uint16_t length, std::span<std::uint8_t> out);

}  // namespace ov::store

#endif  // OV_STORE_FILE_TABLE_H_
