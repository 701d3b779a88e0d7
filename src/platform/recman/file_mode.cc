#include "platform/recman/file_mode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/path_text.h"
#include "platform/dos/regular_file.h"

namespace ov::recman {

mode_t RecordFileMode(const std::string& path) {
  const mode_t mask = umask(0);
  umask(mask);
  mode_t mode = 0666 & ~mask;
  struct stat dir;
  const std::string_view part = dos::DirectoryPart(path);
  const std::string directory = part.empty() ? std::string(".") : std::string(part);
  if (stat(directory.c_str(), &dir) == 0 && (dir.st_mode & S_ISGID) && (dir.st_mode & S_IWGRP)) {
    mode |= S_IRGRP | S_IWGRP;
  }
  return mode;
}

bool MayWrite(const std::string& path) {
  return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

int OpenBeside(const std::string& record_path, const std::string& path) {
  int fd = dos::OpenRegularFile(path, O_RDWR);
  if (fd >= 0 || errno != ENOENT) return fd;
  struct stat record;
  if (stat(record_path.c_str(), &record) != 0) return -1;
  if (!MayWrite(record_path)) {
    errno = ENOENT;
    return -1;
  }
  const mode_t mode = record.st_mode & 0777;
  fd = dos::OpenRegularFile(path, O_RDWR | O_CREAT | O_EXCL, mode);
  if (fd < 0) {
    // Made by another process meanwhile.
    return errno == EEXIST ? dos::OpenRegularFile(path, O_RDWR) : -1;
  }
  // As SQLite does for its own files: the umask must not take the group's rights away, and
  // root makes files for the record file's owner.
  if (fchmod(fd, mode) != 0 || (geteuid() == 0 && fchown(fd, record.st_uid, record.st_gid) != 0)) {
    const int error = errno;
    close(fd);
    unlink(path.c_str());
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace ov::recman
