// The text side of the installation data (the message catalogue, the help pages and the
// tables of the other files): UTF-8 files whose characters outside ASCII stand for the code
// page 437 bytes (128-255) that show them, the table lines they are written in, and the
// record files they compile into, reached through the record manager by DOS-style path.

#ifndef OV_TOOLS_OVSETUP_CATALOGUE_TEXT_H_
#define OV_TOOLS_OVSETUP_CATALOGUE_TEXT_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/coding.h"
#include "store/record_manager.h"

namespace ov::setup {

// The UTF-8 text of code page 437 bytes (control codes as their screen glyphs).
std::string Cp437ToUtf8(std::string_view bytes);

// The lines of a text, without their line ends ("\n" or "\r\n"); a last line end is optional.
std::vector<std::string_view> SplitLines(std::string_view text);

// The text without the blanks and tabs that begin and end it.
std::string_view Trimmed(std::string_view text);

// The columns of a table line, split at "|" and trimmed. At most `count` columns: the last
// takes the rest of the line, "|" included.
std::vector<std::string> Columns(std::string_view line, std::size_t count = std::string_view::npos);

// The first blank-separated word of *rest, removed from it with the one blank after it.
std::string_view NextWord(std::string_view* rest);

// True when the whole text is a decimal number from low to high, stored in *value.
bool Number(std::string_view text, int low, int high, int* value);

// The paths of the "*.txt" files of a directory, in name order; none when it is missing.
std::vector<std::string> TextFilesIn(const std::string& directory);

// Reads or writes a whole host file. Read: false when it cannot be read. Write: replaces the
// file; false when it cannot be written.
bool ReadTextFile(const std::string& path, std::string* text);
bool WriteTextFile(const std::string& path, std::string_view text);

// The DOS-style path of a record file in a directory (host or DOS form): the directory, "\"
// and the name; the name alone when the directory is empty.
std::string RecordFilePath(std::string_view directory, std::string_view name);

// A record file opened for this tool. A file that was open already (kAlreadyOpen) is used and
// left open; one this tool opened is closed again when the object goes away.
class OpenRecordFile {
 public:
  OpenRecordFile(std::string path, int mode);
  ~OpenRecordFile();
  OpenRecordFile(const OpenRecordFile&) = delete;
  OpenRecordFile& operator=(const OpenRecordFile&) = delete;

  // 0 when open (also when it was open already), else the open's status.
  store::Status status() const { return status_; }
  store::Handle handle() const { return handle_; }

 private:
  store::Status status_ = 0;
  store::Handle handle_ = 0;
  bool owned_ = false;
};

// "<what>: record manager status <status>".
std::string StatusError(std::string_view what, store::Status status);

// Reads every record of an open file whose key begins with `prefix`, at most `size` bytes
// each, into *records by their first `key_width` key bytes. "" or the failure.
std::string ReadRecords(store::Handle file, const std::string& prefix, std::size_t size,
                        std::size_t key_width, std::map<std::string, std::vector<Byte>>* records);

}  // namespace ov::setup

#endif  // OV_TOOLS_OVSETUP_CATALOGUE_TEXT_H_
