// Lines of a file descriptor (standard input of ovfile load), read in large blocks, with a
// way to tell whether the next line would keep the reader waiting.

#ifndef OV_TOOLS_OVFILE_LINE_READER_H_
#define OV_TOOLS_OVFILE_LINE_READER_H_

#include <string>

namespace ov::ovfile {

class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}

  // The next line without its "\n" (a last line without one counts); false at the end of
  // the input or when reading failed (error() is then its host error number).
  bool Next(std::string* line);
  // true when Next would return without waiting for the writer of the input.
  bool Ready() const;
  int error() const { return error_; }

 private:
  int fd_;
  std::string buffer_;
  std::size_t start_ = 0;  // where the next line begins in buffer_
  bool at_end_ = false;
  int error_ = 0;
};

}  // namespace ov::ovfile

#endif  // OV_TOOLS_OVFILE_LINE_READER_H_
