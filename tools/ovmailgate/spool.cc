#include "ovmailgate/spool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <sstream>

#include "external/file_locks.h"
#include "external/gateway_log.h"
#include "ovmailgate/log_entry.h"
#include "platform/dos/regular_file.h"

namespace ov::mailgate {

namespace {

std::string ReadFd(int fd) {
  std::string text;
  char buffer[65536];
  if (lseek(fd, 0, SEEK_SET) != 0) return text;
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

long long FileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}

// Replaces a small file through a new file renamed over it.
bool ReplaceDurably(const std::string& path, std::string_view text) {
  const std::string temporary = path + ".new";
  const int fd = dos::OpenFileToWrite(temporary, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const bool ok = dos::WriteFully(fd, text) && fsync(fd) == 0;
  close(fd);
  return ok && rename(temporary.c_str(), path.c_str()) == 0;
}

struct TakeRecord {
  long long spool_before = 0, log_start = 0, log_bytes = 0, appended = 0;
};

bool ReadTakeRecord(const std::string& path, TakeRecord* take) {
  std::istringstream in(ReadWhole(path));
  return static_cast<bool>(in >> take->spool_before >> take->log_start >> take->log_bytes >>
                           take->appended);
}

// Where in the log the move starts, after finishing one left half done.
long long RecoverTake(const GatewayFiles& files, const std::string& log_text) {
  TakeRecord take;
  if (!ReadTakeRecord(files.take, &take)) return 0;
  const long long spool_size = FileSize(files.spool);
  if (spool_size != take.spool_before + take.appended) {
    // The append did not finish, so the log was not emptied either.
    if (spool_size > take.spool_before && truncate(files.spool.c_str(), take.spool_before) != 0) {
      return -1;
    }
    return take.log_start;
  }
  const std::string spool = ReadWhole(files.spool);
  const std::size_t start = static_cast<std::size_t>(take.log_start);
  const std::size_t length = static_cast<std::size_t>(take.log_bytes);
  const bool still_in_log =
      log_text.size() >= start + length &&
      log_text.compare(start, length, spool, static_cast<std::size_t>(take.spool_before), length) ==
          0;
  return still_in_log ? take.log_start + take.log_bytes : 0;
}

}  // namespace

GatewayFiles FilesFor(const std::string& log_path) {
  const std::string base = log_path.substr(0, log_path.size() - 4);
  return {log_path, base + ".GWS", base + ".GWT", base + ".GWJ", base + ".BAD"};
}

std::string ReadWhole(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  std::string text = ReadFd(fd);
  close(fd);
  return text;
}

std::string ClosedEntries(std::string text) {
  std::size_t rest = 0;
  (void)SplitEntries(text, &rest);
  if (rest < text.size()) {
    text += text.ends_with('\n') ? "" : "\r\n";
    text += std::string(external::kEntryEnd) + "\r\n";
  }
  return text;
}

std::string TakeLog(const GatewayFiles& files) {
  const int log = dos::OpenFileToWrite(files.log, O_RDWR);
  if (log < 0) return errno == ENOENT ? "" : "cannot open the log: " + dos::OpenErrorText(errno);
  if (!external::LockFirstByte(log)) {
    close(log);
    return "the log stays in use by another program; left for the next run";
  }
  std::string error;
  const std::string log_text = ReadFd(log);
  const long long start = RecoverTake(files, log_text);
  if (start < 0) {
    error = "cannot repair the spool";
  } else {
    const std::size_t log_bytes = log_text.size() - static_cast<std::size_t>(start);
    const std::string moved = ClosedEntries(log_text.substr(static_cast<std::size_t>(start)));
    if (!moved.empty()) {
      const std::string record = std::to_string(FileSize(files.spool)) + " " +
                                 std::to_string(start) + " " + std::to_string(log_bytes) + " " +
                                 std::to_string(moved.size()) + "\n";
      const int spool = dos::OpenFileToWrite(files.spool, O_WRONLY | O_CREAT | O_APPEND, 0644);
      if (!ReplaceDurably(files.take, record) || spool < 0 || !dos::WriteFully(spool, moved) ||
          fsync(spool) != 0) {
        error = "cannot write the spool " + files.spool;
      }
      if (spool >= 0) close(spool);
    }
    if (error.empty() && !log_text.empty() && (ftruncate(log, 0) != 0 || fsync(log) != 0)) {
      error = "cannot empty the log";
    }
    if (error.empty()) (void)unlink(files.take.c_str());
  }
  external::UnlockFirstByte(log);
  close(log);
  return error;
}

bool AppendDurably(int fd, std::string_view line) {
  return dos::WriteFully(fd, line) && fsync(fd) == 0;
}

std::map<std::size_t, char> ReadJournal(const std::string& path, bool* emptying) {
  std::map<std::size_t, char> states;
  *emptying = false;
  std::istringstream in(ReadWhole(path));
  for (std::string line; std::getline(in, line);) {
    *emptying = line == "C";
    std::size_t offset = 0;
    char letter = 0;
    if (std::sscanf(line.c_str(), "%c %zu", &letter, &offset) == 2) states[offset] = letter;
  }
  return states;
}

bool EmptySpool(const GatewayFiles& files, int journal_fd) {
  if (!AppendDurably(journal_fd, "C\n")) return false;
  // The spool must be empty for good before the journal that says what in it was sent goes.
  const int spool = dos::OpenFileToWrite(files.spool, O_WRONLY);
  if (spool >= 0) {
    const bool emptied = ftruncate(spool, 0) == 0 && fsync(spool) == 0;
    close(spool);
    if (!emptied) return false;
  } else if (errno != ENOENT) {
    return false;
  }
  return ftruncate(journal_fd, 0) == 0 && fsync(journal_fd) == 0;
}

}  // namespace ov::mailgate
