/*
 * Hands one record to an outside program through a temporary file and takes the edited bytes back
 * only if they can still be the same record. RunCustomProgram lays out name, record and directory
 * in one buffer, writes it, runs the program and reads the file again. Until the final copy the
 * caller's record is only read, so every refusal on the way leaves it as it was.
 */
#include "external/custom_program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "external/run_command.h"
#include "messages/messages.h"
#include "platform/dos/path.h"
#include "platform/dos/private_file.h"
#include "records/shared_fields.h"
#include "session/session.h"

namespace ov::external {

namespace {

constexpr int kMessageExchangeSize = 8;
constexpr int kMessageNumberChanged = 9;
constexpr int kMessageDirectoryTooLong = 10;
constexpr std::size_t kNumberOffset = records::shared::kNumber.offset;
constexpr std::size_t kNumberWidth = records::shared::kNumber.width;

// write may accept only part of the bytes, so the loop goes on with the rest; an interrupted call
// is repeated and is no failure.
bool WriteAll(int fd, ConstByteSpan bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

// The whole file at `path` (a private file: no link is followed); false with errno set.
bool ReadBack(const std::string& path, std::vector<Byte>* bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  Byte buffer[8192];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) bytes->insert(bytes->end(), buffer, buffer + n);
  }
  // close may change errno, and the caller reports the error left by read.
  const int error = errno;
  close(fd);
  errno = error;
  return n == 0;
}

CustomResult Refuse(int message, messages::MessageArgs args) {
  (void)messages::Ask(message, args);
  return CustomResult::kNotTaken;
}

}  // namespace

std::string FindCustomProgram() {
  for (const char* name : {"CUSTOM.EXE", "CUSTOM"}) {
    const std::string path = dos::HostPath(name);
    struct stat st;
    // stat follows links, so a link to a regular file counts, while a directory called CUSTOM does
    // not.
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0) {
      return path[0] == '/' ? path : dos::CurrentDirectory() + "/" + path;
    }
  }
  return "";
}

CustomResult RunCustomProgram(ByteSpan record) {
  const std::string program = FindCustomProgram();
  if (program.empty()) return CustomResult::kMissing;
  const Session& s = TheSession();
  // At most 66 characters fit, since the 67 bytes must also hold a NUL.
  if (s.database_dir.size() >= kExchangeDirectoryWidth) {
    return Refuse(kMessageDirectoryTooLong, {static_cast<int>(kExchangeDirectoryWidth - 1)});
  }
  // The envelope word is limited to the buffer: a word of 300 over a 200-byte buffer gives 200,
  // and a buffer under 2 bytes gives 0.
  const std::size_t length =
      std::min<std::size_t>(record.size() >= 2 ? DecodeFixed16(record) : 0, record.size());
  std::vector<Byte> exchange(kExchangeNameWidth + length + kExchangeDirectoryWidth, 0);
  const ByteSpan name = ByteSpan(exchange).first(kExchangeNameWidth);
  std::fill(name.begin(), name.end(), ' ');
  std::copy_n(s.database_name.begin(), std::min(s.database_name.size(), kExchangeNameWidth),
              name.begin());
  std::copy_n(record.begin(), length, exchange.begin() + kExchangeNameWidth);
  std::copy(s.database_dir.begin(), s.database_dir.end(),
            exchange.begin() + kExchangeNameWidth + length);

  dos::PrivateFile file;
  if (const int error = file.Create("OV"); error != 0) {
    return Refuse(messages::kMessageText, {error});
  }
  const bool written = WriteAll(file.fd(), exchange);
  // Kept before Close, which may change errno.
  const int write_error = errno;
  file.Close();
  if (!written) return Refuse(messages::kMessageText, {write_error});

  if (RunProgram({program, file.path()}) != RunResult::kRan) return CustomResult::kNotTaken;

  std::vector<Byte> back;
  if (!ReadBack(file.path(), &back)) return Refuse(messages::kMessageText, {errno});
  if (back.size() != exchange.size()) {
    return Refuse(kMessageExchangeSize,
                  {static_cast<int>(back.size()), static_cast<int>(exchange.size())});
  }
  // A record too short to hold the whole number gives an empty vector on both sides, so the
  // comparison then passes.
  const auto number = [length](const Byte* bytes) {
    return length >= kNumberOffset + kNumberWidth
               ? std::vector<Byte>(bytes + kNumberOffset, bytes + kNumberOffset + kNumberWidth)
               : std::vector<Byte>();
  };
  // The size test above keeps this read inside the buffer. The name and directory parts are not
  // compared, and changes to them are ignored.
  if (number(back.data() + kExchangeNameWidth) != number(record.data())) {
    return Refuse(kMessageNumberChanged, {});
  }
  // The length is the record's own: the envelope word stays what it was.
  std::copy(back.begin() + kExchangeNameWidth + std::min<std::size_t>(length, 2),
            back.begin() + kExchangeNameWidth + length,
            record.begin() + std::min<std::size_t>(length, 2));
  return CustomResult::kTaken;
}

}  // namespace ov::external
