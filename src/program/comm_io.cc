#include "program/comm_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/console/console.h"
#include "platform/dos/path.h"
#include "platform/dos/regular_file.h"
#include "program/comm_file.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "ui/screen_writer.h"

namespace ov::program {

namespace {

// Reads up to buffer.size() bytes from offset 0; the number of bytes read.
std::size_t ReadFromStart(int fd, ByteSpan buffer) {
  std::size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t n = pread(fd, buffer.data() + done, buffer.size() - done, done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

bool WriteAt(int fd, ConstByteSpan bytes, std::size_t offset) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes the runs of bytes in which `now` differs from `before`.
bool WriteChanges(int fd, ConstByteSpan before, ConstByteSpan now) {
  for (std::size_t at = 0; at < now.size();) {
    if (at < before.size() && before[at] == now[at]) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < now.size() && (end >= before.size() || before[end] != now[end])) ++end;
    if (!WriteAt(fd, now.subspan(at, end - at), at)) return false;
    at = end;
  }
  return true;
}

// Locks (or with F_UNLCK unlocks) the whole file, waiting while another holds it.
void SetWholeFileLock(int fd, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  while (fcntl(fd, F_OFD_SETLKW, &lock) != 0 && errno == EINTR) {
  }
}

// The end of a start whose comm file could not be read: nothing is written.
[[noreturn]] void EndAfterCommFailure() {
  (void)store::CloseAll();
  CloseCommFile();
  TheSession().screen_block.reset();
  console::EndProgram(0);
}

void Complain(const char* what) {
  const int error = errno;
  console::Close();
  std::fprintf(stderr, "%s: %s: %s\n", TheSession().comm_path.c_str(), what, std::strerror(error));
}

}  // namespace

std::vector<Byte> ReadCommFile(const char* comm_path) {
  Session& s = TheSession();
  if (comm_path != nullptr) {
    s.comm_path = comm_path;
    s.comm_file = dos::OpenFileToWrite(dos::HostPath(comm_path), O_RDWR | O_CREAT);
    if (s.comm_file < 0) {
      // Nothing is on the screen yet: the reason goes where it stays visible.
      const int error = errno;
      console::Close();
      std::fprintf(stderr, "%s: cannot open the comm file: %s\n", comm_path,
                   dos::OpenErrorText(error).c_str());
    }
  }
  (void)store::Initialise();
  if (s.comm_file < 0 || lseek(s.comm_file, 0, SEEK_SET) != 0) EndAfterCommFailure();

  std::vector<Byte> image(kCommFileSize);
  std::size_t read = 0;
  {
    const CommFileLock lock(s.comm_file, CommFileLock::kShared);
    read = ReadFromStart(s.comm_file, image);
  }
  if (read < kCommFileSize) {
    ui::WriteTextAt(kCommSizeMessageRow, kCommSizeMessageColumn, kCommSizeMessageColour,
                    kCommSizeMessage);
    // A terminal gets its own screen back at the end, so the message is repeated where it
    // stays visible.
    console::Close();
    std::fprintf(stderr, "%s: %s\n", s.comm_path.c_str(), kCommSizeMessage);
    EndAfterCommFailure();
  }
  DecodeCommFile(image, &s);
  return image;
}

bool WriteCommFileBack(const std::function<void(ByteSpan image)>& change) {
  const int fd = TheSession().comm_file;
  if (fd < 0) return false;
  // Read and written under one lock: what another start wrote meanwhile is kept but for the
  // bytes this program changes. A file cut short since the start is made whole again: its
  // missing bytes are written.
  const CommFileLock lock(fd, CommFileLock::kExclusive);
  std::vector<Byte> before(kCommFileSize, 0);
  before.resize(ReadFromStart(fd, before));
  std::vector<Byte> image = before;
  image.resize(kCommFileSize, 0);
  change(image);
  if (!WriteChanges(fd, before, image) || fsync(fd) != 0) {
    Complain("the settings could not be written back");
    return false;
  }
  return true;
}

void CloseCommFile() {
  Session& s = TheSession();
  if (s.comm_file >= 0) close(s.comm_file);
  s.comm_file = -1;
}

CommFileLock::CommFileLock(int fd, Kind kind) : fd_(fd) {
  SetWholeFileLock(fd_, kind == kShared ? F_RDLCK : F_WRLCK);
}

CommFileLock::~CommFileLock() { SetWholeFileLock(fd_, F_UNLCK); }

}  // namespace ov::program
