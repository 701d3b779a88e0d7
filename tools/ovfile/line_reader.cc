#include "ovfile/line_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace ov::ovfile {
namespace {

constexpr std::size_t kBlock = 64 * 1024;

}  // namespace

bool LineReader::Next(std::string* line) {
  for (;;) {
    std::size_t end = buffer_.find('\n', start_);
    if (end != std::string::npos || (at_end_ && start_ < buffer_.size())) {
      if (end == std::string::npos) end = buffer_.size();
      line->assign(buffer_, start_, end - start_);
      start_ = end + 1;
      return true;
    }
    if (at_end_) return false;
    buffer_.erase(0, start_);
    start_ = 0;
    std::size_t kept = buffer_.size();
    buffer_.resize(kept + kBlock);
    ssize_t n;
    do {
      n = read(fd_, buffer_.data() + kept, kBlock);
    } while (n < 0 && errno == EINTR);
    if (n < 0) error_ = errno;
    buffer_.resize(kept + (n > 0 ? n : 0));
    at_end_ = n <= 0;
  }
}

bool LineReader::Ready() const {
  if (at_end_ || buffer_.find('\n', start_) != std::string::npos) return true;
  pollfd p = {fd_, POLLIN, 0};
  return poll(&p, 1, 0) != 0;
}

}  // namespace ov::ovfile
