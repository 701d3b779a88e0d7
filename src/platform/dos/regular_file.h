// Opening the files the system keeps (record files, the comm file, text and data files) only
// when they are regular files. A directory, FIFO or device named where a file is expected is
// refused with an error instead of being read, truncated or waited on, and every descriptor is
// close-on-exec so that programs the system starts inherit none of them. Files the programs
// write are never reached through a symbolic link: in a directory that other users may
// write, a link planted under the name would make the write land in another file of the
// user's, wherever it is.

#ifndef OV_PLATFORM_DOS_REGULAR_FILE_H_
#define OV_PLATFORM_DOS_REGULAR_FILE_H_

#include <sys/types.h>

#include <string>
#include <string_view>

namespace ov::dos {

// open(2) of a host path with O_CLOEXEC added. Opening never waits on a FIFO or device, and a
// path that names anything but a regular file is refused: -1 with errno EISDIR for a
// directory and ENODEV for any other kind. Other failures are open's own (ENOENT, EACCES …).
// The descriptor is the caller's to close.
int OpenRegularFile(const std::string& host_path, int flags, mode_t mode = 0666);

// OpenRegularFile for a file the programs create or rewrite (comm files, gateway logs and
// message files, work and output files): a symbolic link at the path's last component is
// refused, -1 with errno ELOOP, and never followed. Links in the directories above are
// followed: they are the site's own choice of where its directories are.
int OpenFileToWrite(const std::string& host_path, int flags, mode_t mode = 0666);

// For files another library opens itself (SQLite): 0 when the path is a regular file or
// names nothing; EISDIR or ENODEV as above otherwise.
int CheckRegularFile(const std::string& host_path);

// Writes all of `bytes` to `fd` (again after a signal or a short write); false when a write
// fails.
bool WriteFully(int fd, std::string_view bytes);

// A short text for the refusals ("is a directory", "is not a regular file", "is a symbolic
// link"), else the host's text for the error number.
std::string OpenErrorText(int error_number);

}  // namespace ov::dos

#endif  // OV_PLATFORM_DOS_REGULAR_FILE_H_
