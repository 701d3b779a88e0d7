#include "activities/activity_work_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace ov::activities {
namespace {

constexpr int kMostWorkFiles = 10000;  // the four digits of the name

off_t Offset(int n) { return static_cast<off_t>(n) * static_cast<off_t>(kWorkLineSize); }

}  // namespace

std::string WorkFileName(int number, const std::string& user_id) {
  char name[32];
  std::snprintf(name, sizeof name, "OVPM%04d.%3.3s", number, user_id.c_str());
  return name;
}

WorkFile::~WorkFile() {
  if (fd_ < 0) return;
  ::close(fd_);
  ::unlink(name_.c_str());
}

bool WorkFile::Create(const std::string& user_id) {
  for (int number = 0; number < kMostWorkFiles; ++number) {
    const std::string name = WorkFileName(number, user_id);
    // O_EXCL makes a new regular file or fails: it never opens what another program made.
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      fd_ = fd;
      name_ = name;
      lines_ = 0;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  errno = EEXIST;
  return false;
}

bool WorkFile::Put(int n, const WorkLine& line) {
  if (fd_ < 0 || n < 0 || n > lines_) return false;
  if (::pwrite(fd_, line.data(), line.size(), Offset(n)) != static_cast<ssize_t>(line.size())) {
    return false;
  }
  if (n == lines_) ++lines_;
  return true;
}

bool WorkFile::Append(std::span<const WorkLine> lines) {
  if (fd_ < 0) return false;
  const std::size_t bytes = lines.size_bytes();
  static_assert(sizeof(WorkLine) == kWorkLineSize);
  if (::pwrite(fd_, lines.data(), bytes, Offset(lines_)) != static_cast<ssize_t>(bytes)) {
    return false;
  }
  lines_ += static_cast<int>(lines.size());
  return true;
}

bool WorkFile::Get(int n, WorkLine& line) const {
  line.fill(0);
  if (fd_ < 0 || n < 0 || n >= lines_) return false;
  return ::pread(fd_, line.data(), line.size(), Offset(n)) == static_cast<ssize_t>(line.size());
}

int WorkFile::GetLines(int first, std::span<WorkLine> lines) const {
  if (fd_ < 0 || first < 0 || first >= lines_) return 0;
  const std::size_t count = std::min<std::size_t>(lines.size(), lines_ - first);
  const ssize_t read = ::pread(fd_, lines.data(), count * kWorkLineSize, Offset(first));
  return read < 0 ? 0 : static_cast<int>(static_cast<std::size_t>(read) / kWorkLineSize);
}

bool WorkFile::Remove(int first, int count) {
  WorkLine line{};
  for (int from = first + count; from < lines_; ++from) {
    if (!Get(from, line) || !Put(from - count, line)) return false;
  }
  lines_ -= count;
  return ::ftruncate(fd_, Offset(lines_)) == 0;
}

}  // namespace ov::activities
