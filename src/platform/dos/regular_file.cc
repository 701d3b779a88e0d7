#include "platform/dos/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/host_error.h"

namespace ov::dos {
namespace {

int KindError(mode_t mode) {
  if (S_ISREG(mode)) return 0;
  return S_ISDIR(mode) ? EISDIR : ENODEV;
}

}  // namespace

int OpenRegularFile(const std::string& host_path, int flags, mode_t mode) {
  // O_NONBLOCK only for the open itself: a FIFO would otherwise wait for a writer.
  int fd = open(host_path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode);
  if (fd < 0) return -1;
  struct stat st;
  int error = fstat(fd, &st) != 0 ? errno : KindError(st.st_mode);
  if (error == 0 && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) error = errno;
  if (error != 0) {
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

int OpenFileToWrite(const std::string& host_path, int flags, mode_t mode) {
  return OpenRegularFile(host_path, flags | O_NOFOLLOW, mode);
}

int CheckRegularFile(const std::string& host_path) {
  struct stat st;
  if (stat(host_path.c_str(), &st) != 0) return 0;
  return KindError(st.st_mode);
}

std::string OpenErrorText(int error_number) {
  if (error_number == EISDIR) return "is a directory";
  if (error_number == ENODEV) return "is not a regular file";
  if (error_number == ELOOP) return "is a symbolic link";
  return HostErrorText(error_number);
}

bool WriteFully(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace ov::dos
