#include "platform/dos/private_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <set>

#include "platform/dos/environment.h"

namespace ov::dos {

namespace {

constexpr int kNameAttempts = 100;
constexpr std::string_view kNameLetters = "0123456789abcdefghijklmnopqrstuvwxyz";

// The files of this process not removed yet, for the exit handler.
std::set<std::string>& LiveFiles() {
  static auto* files = new std::set<std::string>;
  return *files;
}

void RemoveLiveFiles() {
  for (const std::string& path : LiveFiles()) (void)unlink(path.c_str());
  LiveFiles().clear();
}

// Removes the files whose maker (the process id after the stem, "stem-pid-xxxxxx") no longer
// runs.
void SweepOrphans(const std::string& directory) {
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    const std::size_t last = name.rfind('-');
    if (last == std::string::npos || last == 0) continue;
    const std::size_t before = name.rfind('-', last - 1);
    if (before == std::string::npos) continue;
    const std::string pid_text = name.substr(before + 1, last - before - 1);
    char* end = nullptr;
    const long pid = std::strtol(pid_text.c_str(), &end, 10);
    if (pid_text.empty() || *end != '\0' || pid <= 0) continue;
    if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
      (void)unlinkat(dirfd(dir), name.c_str(), 0);
    }
  }
  closedir(dir);
}

std::string RandomLetters(std::size_t count) {
  unsigned char bytes[16] = {};
  if (getrandom(bytes, sizeof bytes, 0) < 0) {
    // Without the random source the exclusive create still keeps names apart.
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(std::rand());
  }
  std::string letters;
  for (std::size_t i = 0; i < count; ++i) letters += kNameLetters[bytes[i] % kNameLetters.size()];
  return letters;
}

}  // namespace

int PrivateDirectory(std::string* path) {
  std::optional<std::string> base = GetEnv("TMPDIR");
  if (!base || base->empty()) base = "/tmp";
  *path = *base + "/ov-" + std::to_string(getuid());
  if (mkdir(path->c_str(), 0700) != 0 && errno != EEXIST) return errno;
  struct stat st;
  if (lstat(path->c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0) return EPERM;
  return 0;
}

int PrivateFile::Create(std::string_view stem, std::string_view extension) {
  std::string directory;
  if (const int error = PrivateDirectory(&directory); error != 0) return error;
  static const bool registered = std::atexit(RemoveLiveFiles) == 0;
  (void)registered;
  SweepOrphans(directory);
  std::string name;
  for (char c : stem) name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_';
  name += "-" + std::to_string(getpid()) + "-";
  std::string suffix;
  if (!extension.empty()) suffix = ".";
  for (char c : extension) suffix += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  int error = EEXIST;
  for (int attempt = 0; attempt < kNameAttempts && error == EEXIST; ++attempt) {
    const std::string path = directory + "/" + name + RandomLetters(6) + suffix;
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ >= 0) {
      path_ = path;
      LiveFiles().insert(path_);
      return 0;
    }
    error = errno;
  }
  return error;
}

void PrivateFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

void PrivateFile::Remove() {
  Close();
  if (path_.empty()) return;
  (void)unlink(path_.c_str());
  LiveFiles().erase(path_);
  path_.clear();
}

}  // namespace ov::dos
