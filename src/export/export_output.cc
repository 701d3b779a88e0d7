/*
 * Gathers an export's bytes in a buffer and writes them either to a temporary file beside the
 * final one or to a new message file. One of the two Open calls comes first, then Write as often
 * as needed, then Commit. Abandon undoes what was not committed, and the destructor calls it as
 * well. An fd_ of -1 means nothing is open, and failed_ once set stops later writes.
 */
#include "export/export_output.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "external/open_email.h"
#include "platform/dos/path.h"
#include "platform/dos/regular_file.h"

namespace ov::exporting {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;
// Temporary files are named this, the process id and six random characters.
constexpr std::string_view kTemporaryPrefix = ".ov-export-";

// "/x/a.csv" gives "/x", "/a.csv" gives "/" and "a.csv" gives ".". The temporary file goes there
// because rename cannot cross file systems.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Copies the bytes of the file at `path` (none when it is missing) to `fd`.
bool CopyOld(const std::string& path, int fd) {
  const int old = dos::OpenRegularFile(path, O_RDONLY);
  // A missing file counts as an empty one; any other failure to open it stops the append.
  if (old < 0) return errno == ENOENT;
  char bytes[kBufferSize];
  bool ok = true;
  for (;;) {
    const ssize_t n = read(old, bytes, sizeof bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (!dos::WriteFully(fd, std::string_view(bytes, static_cast<std::size_t>(n)))) {
      ok = false;
      break;
    }
  }
  close(old);
  return ok;
}

// Removes the temporary files of `directory` whose makers have ended (killed while they
// wrote): a process of another user counts as running.
void RemoveLeftOvers(const std::string& directory) {
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(kTemporaryPrefix)) continue;
    // strtol stops at the dash after the process id: ".ov-export-812-aB3xYz" gives 812.
    const long pid = std::strtol(name.data() + kTemporaryPrefix.size(), nullptr, 10);
    // Signal 0 sends nothing and only asks whether the process exists.
    if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
      (void)unlink((directory + "/" + std::string(name)).c_str());
    }
  }
  closedir(dir);
}

}  // namespace

bool ExportOutput::OpenFile(const std::string& host_path, bool append) {
  path_ = host_path;
  RemoveLeftOvers(DirectoryOf(host_path));
  std::string name = DirectoryOf(host_path) + "/" + std::string(kTemporaryPrefix) +
                     std::to_string(getpid()) + "-XXXXXX";
  fd_ = mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) return false;
  temporary_ = name;
  // Made as an ordinary new file would be: its mode by the umask.
  const mode_t mask = umask(0);
  // The mask can be read only by setting it, so it is put back at once. With a mask of 022 the
  // file gets mode 0644 in place of mkostemp's 0600.
  umask(mask);
  (void)fchmod(fd_, 0666 & ~mask);
  if (append && !CopyOld(host_path, fd_)) {
    Abandon();
    return false;
  }
  return true;
}

bool ExportOutput::OpenMessageFile() {
  message_file_ = external::CreateMessageFile(&message_);
  if (message_file_.empty()) return false;
  fd_ = message_.fd();
  return true;
}

bool ExportOutput::Write(std::string_view bytes) {
  if (failed_ || fd_ < 0) return false;
  buffer_.append(bytes);
  return buffer_.size() < kBufferSize || Flush();
}

bool ExportOutput::Flush() {
  if (!failed_ && !dos::WriteFully(fd_, buffer_)) failed_ = true;
  // Emptied after a failure too, since those bytes will not be tried again.
  buffer_.clear();
  return !failed_;
}

bool ExportOutput::Commit() {
  if (fd_ < 0) return false;
  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  bool ok = Flush() && fsync(fd_) == 0;
  if (!message_file_.empty()) {
    ok = message_.Close() && ok;
    // message_ has closed the descriptor, so fd_ is only reset; otherwise Abandon would close it a
    // second time.
    fd_ = -1;
    if (!ok) Abandon();
    committed_ = ok;
    return ok;
  }
  // close stands first so that it runs even when the flush failed.
  ok = close(fd_) == 0 && ok;
  fd_ = -1;
  if (!ok || rename(temporary_.c_str(), path_.c_str()) != 0) {
    Abandon();
    return false;
  }
  temporary_.clear();
  committed_ = true;
  // The rename itself reaches the disk.
  const int dir = open(DirectoryOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The file already has its name by now, so a failure here does not change the result.
  if (dir >= 0) {
    (void)fsync(dir);
    close(dir);
  }
  return true;
}

void ExportOutput::Abandon() {
  if (committed_) return;
  if (!message_file_.empty()) {
    (void)message_.Close();
    (void)unlink(dos::HostPath(message_file_).c_str());
    message_file_.clear();
    fd_ = -1;
  }
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) (void)unlink(temporary_.c_str());
  temporary_.clear();
  buffer_.clear();
}

// Abandon does nothing once committed_ is set, so a committed message file needs this separate
// call.
void ExportOutput::RemoveMessageFile() {
  if (message_file_.empty()) return;
  (void)unlink(dos::HostPath(message_file_).c_str());
  message_file_.clear();
}

}  // namespace ov::exporting
