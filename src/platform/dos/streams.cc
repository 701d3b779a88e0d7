#include "platform/dos/streams.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/dos/host_error.h"
#include "platform/dos/path.h"

namespace ov::dos {
namespace {

std::vector<std::FILE*>& Registry() {
  static std::vector<std::FILE*> streams;
  return streams;
}

int Close(std::FILE* stream) {
  int result = std::fclose(stream);
  if (result != 0) SetLastHostError(errno);
  return result;
}

}  // namespace

std::FILE* OpenStream(std::string_view dos_path, const char* mode) {
  std::FILE* stream = std::fopen(HostPath(dos_path).c_str(), mode);
  if (stream == nullptr) {
    SetLastHostError(errno);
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
