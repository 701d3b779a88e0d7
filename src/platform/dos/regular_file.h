// Opening the files the system keeps (record files, the comm file, text and data files) only
// when they are regular files. A directory, FIFO or device named where a file is expected is
// refused with an error instead of being read, truncated or waited on, and every descriptor is
// close-on-exec so that programs the system starts inherit none of them.

#ifndef OV_PLATFORM_DOS_REGULAR_FILE_H_
#define OV_PLATFORM_DOS_REGULAR_FILE_H_

#include <sys/types.h>

#include <string>

namespace ov::dos {

// open(2) of a host path with O_CLOEXEC added. Opening never waits on a FIFO or device, and a
// path that names anything but a regular file is refused: -1 with errno EISDIR for a
// directory and ENODEV for any other kind. Other failures are open's own (ENOENT, EACCES …).
// The descriptor is the caller's to close.
int OpenRegularFile(const std::string& host_path, int flags, mode_t mode = 0666);

// For files another library opens itself (SQLite): 0 when the path is a regular file or
// names nothing; EISDIR or ENODEV as above otherwise.
int CheckRegularFile(const std::string& host_path);

// A short text for the two refusals ("is a directory", "is not a regular file"), else the
// host's text for the error number.
std::string OpenErrorText(int error_number);

}  // namespace ov::dos

#endif  // OV_PLATFORM_DOS_REGULAR_FILE_H_
