// Where an export's bytes go: a file that changes only once the export is complete, or the
// message file of an e-mail.
//
// A file is written under a temporary name in its own directory (a copy of the file's bytes
// first when the export appends to it), flushed to the disk and only then renamed over the
// file's name, so that a full disk, a failed write, a stop or a crash leaves the file as it
// was; one a killed export left behind is removed by the next export into its directory. A
// message file is made new and locked while it is written; the caller names it in the
// gateway log only once it is complete.

#ifndef OV_EXPORT_EXPORT_OUTPUT_H_
#define OV_EXPORT_EXPORT_OUTPUT_H_

#include <string>
#include <string_view>

#include "external/output_sink.h"

namespace ov::exporting {

class ExportOutput {
 public:
  ExportOutput() = default;
  ~ExportOutput() { Abandon(); }
  ExportOutput(const ExportOutput&) = delete;
  ExportOutput& operator=(const ExportOutput&) = delete;

  // Begins the file at `host_path`; with `append` the new file starts with the old one's
  // bytes (none when it is missing). False when it cannot be made (or the old file read).
  bool OpenFile(const std::string& host_path, bool append);
  // Begins a new message file in the current directory; false when none can be made.
  bool OpenMessageFile();

  // Buffers the bytes; false once a write failed (the disk full), after which nothing more
  // is written.
  bool Write(std::string_view bytes);

  // Writes what is buffered and flushes it to the disk; a file is then renamed over its name.
  // False when any of it failed: the file is then as it was and nothing is left behind.
  bool Commit();
  // Gives the output up unless it was committed: the temporary file, or the message file, is
  // removed.
  void Abandon();
  // Removes the committed message file (its log entry could not be written).
  void RemoveMessageFile();

  // The message file's name (OpenMessageFile).
  const std::string& message_file() const { return message_file_; }

 private:
  bool Flush();

  std::string path_;       // the file's host path
  std::string temporary_;  // the temporary file's host path
  int fd_ = -1;
  external::OutputSink message_;
  std::string message_file_;
  std::string buffer_;
  bool failed_ = false;
  bool committed_ = false;
};

}  // namespace ov::exporting

#endif  // OV_EXPORT_EXPORT_OUTPUT_H_
