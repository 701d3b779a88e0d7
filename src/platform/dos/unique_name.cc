#include "platform/dos/unique_name.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include "platform/dos/path.h"

namespace ov::dos {
namespace {

constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::uint64_t kMaxAttempts = 100000;

bool Exists(const std::string& dos_path) {
  struct stat st;
  return lstat(HostPath(dos_path).c_str(), &st) == 0;
}

}  // namespace

std::optional<std::string> UniqueName(std::string_view pattern) {
  std::size_t width = 0;
  while (width < pattern.size() && pattern[pattern.size() - 1 - width] == 'X') ++width;
  if (width == 0) return std::nullopt;

  std::uint64_t names = 1;
  for (std::size_t i = 0; i < width && names < kMaxAttempts; ++i) names *= kDigits.size();
  std::uint64_t attempts = names < kMaxAttempts ? names : kMaxAttempts;

  // Start from the process id so that programs sharing a directory seldom collide, and
  // go on from where the last call stopped.
  static std::uint64_t next = static_cast<std::uint64_t>(getpid());
  std::string name(pattern);
  for (std::uint64_t attempt = 0; attempt < attempts; ++attempt) {
    std::uint64_t value = next++ % names;
    for (std::size_t i = 0; i < width; ++i) {
      name[name.size() - 1 - i] = kDigits[value % kDigits.size()];
      value /= kDigits.size();
    }
    if (!Exists(name)) return name;
  }
  return std::nullopt;
}

}  // namespace ov::dos
