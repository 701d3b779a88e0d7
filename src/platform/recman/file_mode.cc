#include "platform/recman/file_mode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/path_text.h"
#include "platform/dos/regular_file.h"

namespace ov::recman {

namespace {

mode_t Umask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// Whether the directory is setgid and group-writable: the sign of a shared installation.
bool Shared(const std::string& directory) {
  struct stat dir;
  return stat(directory.c_str(), &dir) == 0 && (dir.st_mode & S_ISGID) && (dir.st_mode & S_IWGRP);
}

}  // namespace

mode_t RecordFileMode(const std::string& path) {
  const std::string_view part = dos::DirectoryPart(path);
  const mode_t mode = 0666 & ~Umask();
  return Shared(part.empty() ? std::string(".") : std::string(part)) ? mode | S_IRGRP | S_IWGRP
                                                                     : mode;
}

mode_t DirectoryMode(const std::string& parent) {
  const mode_t mode = 0777 & ~Umask();
  return Shared(parent) ? mode | S_IRWXG | S_ISGID : mode;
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
