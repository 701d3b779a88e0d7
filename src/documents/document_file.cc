/*
 * Moves whole files between disk and memory through POSIX descriptors, reporting 0 or an errno
 * value. Both directions loop, because read and write may handle fewer bytes than asked or be
 * interrupted by a signal (EINTR).
 */
#include "documents/document_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/regular_file.h"

namespace ov::documents {

int ReadWholeFile(const std::string& host_path, std::size_t limit, std::string* bytes) {
  bytes->clear();
  const int fd = dos::OpenRegularFile(host_path, O_RDONLY);
  if (fd < 0) return errno;
  struct stat st {};
  int error = ::fstat(fd, &st) == 0 ? 0 : errno;
  if (error == 0 && static_cast<std::size_t>(st.st_size) > limit) error = EFBIG;
  if (error == 0) bytes->resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  while (error == 0) {
    // One byte more than expected shows a file that grew meanwhile.
    if (got == bytes->size()) bytes->resize(got + 1);
    const ssize_t n = ::read(fd, bytes->data() + got, bytes->size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
    // The size from fstat was only a first check; this one holds the limit for a file that grows
    // while being read.
    if (got > limit) error = EFBIG;
  }
  ::close(fd);
  // Cuts off the extra byte made for the last read, or drops everything after an error.
  bytes->resize(error == 0 ? got : 0);
  return error;
}

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing sets no errno, and retrying it could loop forever.
    if (n <= 0) return n < 0 ? errno : EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

int WriteWholeFile(const std::string& host_path, std::string_view bytes) {
  const int fd = dos::OpenFileToWrite(host_path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return errno;
  int error = WriteAll(fd, bytes);
  // close can report a write failure that write did not; an earlier error is kept in preference.
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

}  // namespace ov::documents
