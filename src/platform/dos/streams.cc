#include "platform/dos/streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/dos/host_error.h"
#include "platform/dos/path.h"
#include "platform/dos/regular_file.h"

namespace ov::dos {
namespace {

std::vector<std::FILE*>& Registry() {
  static std::vector<std::FILE*> streams;
  return streams;
}

// The open(2) flags of an fopen mode ("r", "wb", "a+" …).
int ModeFlags(const char* mode) {
  const bool plus = std::string_view(mode).find('+') != std::string_view::npos;
  switch (mode[0]) {
    case 'w':
      return (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    case 'a':
      return (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    default:
      return plus ? O_RDWR : O_RDONLY;
  }
}

int Close(std::FILE* stream) {
  int result = std::fclose(stream);
  if (result != 0) SetLastHostError(errno);
  return result;
}

}  // namespace

std::FILE* OpenStream(std::string_view dos_path, const char* mode) {
  const int flags = ModeFlags(mode);
  const std::string host_path = HostPath(dos_path);
  int fd = (flags & O_ACCMODE) == O_RDONLY ? OpenRegularFile(host_path, flags)
                                           : OpenFileToWrite(host_path, flags);
  std::FILE* stream = fd < 0 ? nullptr : fdopen(fd, mode);
  if (stream == nullptr) {
    SetLastHostError(errno);
    if (fd >= 0) close(fd);
    return nullptr;
  }
  Registry().push_back(stream);
  return stream;
}

int CloseStream(std::FILE* stream) {
  auto& streams = Registry();
  auto it = std::find(streams.begin(), streams.end(), stream);
  if (it == streams.end()) return 0;
  streams.erase(it);
  return Close(stream);
}

int CloseAllStreams() {
  std::vector<std::FILE*> streams;
  streams.swap(Registry());
  for (std::FILE* stream : streams) Close(stream);
  return static_cast<int>(streams.size());
}

}  // namespace ov::dos
