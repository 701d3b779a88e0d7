// The comm file as a file: opened and read into the session when a program starts, and the
// settings a program hands back written into it again. The descriptor stays open from the
// read to the write-back, and the file is read again just before it is written, so the bytes
// a program does not write keep what the file holds at that moment.

#ifndef OV_PROGRAM_COMM_IO_H_
#define OV_PROGRAM_COMM_IO_H_

#include <functional>
#include <vector>

#include "platform/coding.h"

namespace ov::program {

inline constexpr char kCommSizeMessage[] = "comm file is not right size";
constexpr int kCommSizeMessageRow = 20;
constexpr int kCommSizeMessageColumn = 2;
constexpr int kCommSizeMessageColour = 15;

// Opens the comm file `comm_path` (null: no argument was given) for reading and writing,
// creating an empty file when there is none, initialises the record manager and copies the
// comm file's settings into the session (DecodeCommFile), which keeps the path and the open
// descriptor. Returns the kCommFileSize bytes read.
// Otherwise it ends the program with exit code 0: showing nothing when the comm file cannot
// be opened (the reason goes to standard error), with "comm file is not right size" (on the
// screen at row 20, column 2, and on standard error) when it is shorter than kCommFileSize.
std::vector<Byte> ReadCommFile(const char* comm_path);

// Reads the comm file's kCommFileSize bytes again, lets `change` change them, and writes
// only the bytes that changed, then syncs the file, so that a write cut short can only leave
// a changed field as it was or as it should be, never the rest of the file touched; a file
// that has become shorter is made whole (zero bytes where nothing else is written). False,
// with the reason on standard error, when there is no comm file open or the write fails.
bool WriteCommFileBack(const std::function<void(ByteSpan image)>& change);

// Closes the comm file's descriptor (when open).
void CloseCommFile();

// A lock on the whole of the comm file open as `fd` while the object lives, waited for: shared
// to read the file, exclusive to write it. ov rewrites a user's comm file while a program of
// the same user may be reading it at its start or writing its settings back at its end;
// whoever reads or writes the file holds the lock (ReadCommFile and WriteCommFileBack do), so
// that no one sees it cut short or half rewritten. An open-file-description lock: it goes
// with the descriptor and with the process. Without locks on the file system the file is read
// and written unlocked.
class CommFileLock {
 public:
  enum Kind { kShared, kExclusive };
  CommFileLock(int fd, Kind kind);
  ~CommFileLock();
  CommFileLock(const CommFileLock&) = delete;
  CommFileLock& operator=(const CommFileLock&) = delete;

 private:
  int fd_;
};

}  // namespace ov::program

#endif  // OV_PROGRAM_COMM_IO_H_
