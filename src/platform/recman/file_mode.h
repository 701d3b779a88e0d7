// Modes and owners of the files of a record file in a directory several users share. A record
// file is created group-writable in a setgid, group-writable directory (the sign of a shared
// installation); the files beside it (the SQLite WAL and shared-memory files, the lock file)
// take the record file's mode and, when root makes them, its owner. A user who may not write
// the record file never creates any of them: a file of that user's would lock its owner out.

#ifndef OV_PLATFORM_RECMAN_FILE_MODE_H_
#define OV_PLATFORM_RECMAN_FILE_MODE_H_

#include <sys/types.h>

#include <string>

namespace ov::recman {

// The mode for a new record file at path: 0666 less the umask, with group read and write
// added when the directory is setgid and group-writable.
mode_t RecordFileMode(const std::string& path);

// The mode for a new directory in `parent` that holds record files: 0777 less the umask,
// with group read, write and search and setgid added when parent is setgid and
// group-writable, so that the directory is shared as its parent is.
mode_t DirectoryMode(const std::string& parent);

// Whether this process may write the file at path (its effective ids).
bool MayWrite(const std::string& path);

// Opens the file beside the record file at record_path for reading and writing, creating it
// when missing and this process may write the record file, with the record file's mode (not
// less the umask) and, for root, its owner. The descriptor (close-on-exec), or -1 with errno:
// ENOENT when it is missing and may not be created here, EACCES, EISDIR, ENODEV, ...
int OpenBeside(const std::string& record_path, const std::string& path);

}  // namespace ov::recman

#endif  // OV_PLATFORM_RECMAN_FILE_MODE_H_
