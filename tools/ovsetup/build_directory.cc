#include "tools/ovsetup/build_directory.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/recman/file_mode.h"

namespace ov::setup {
namespace {

namespace fs = std::filesystem;

constexpr char kBuildPrefix[] = ".ovsetup-";
constexpr std::size_t kBuildNameLength = sizeof kBuildPrefix - 1 + 6;  // mkdtemp's XXXXXX

std::string Failed(const std::string& what, const fs::path& path) {
  return "cannot " + what + " " + path.string() + ": " + std::strerror(errno);
}

// The directory opened (with extra open flags) and locked: waiting for the lock, or -1 at
// once when another process holds it. -1 also when it cannot be opened or locked.
int LockDirectory(const fs::path& path, int flags, bool wait) {
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags);
  if (fd >= 0 && flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Removes the builds in `parent` that no living run holds.
void RemoveStaleBuilds(const fs::path& parent) {
  std::error_code error;
  std::vector<fs::path> builds;
  for (const fs::directory_entry& entry : fs::directory_iterator(parent, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() == kBuildNameLength && name.starts_with(kBuildPrefix)) {
      builds.push_back(entry.path());
    }
  }
  for (const fs::path& build : builds) {
    const int fd = LockDirectory(build, O_NOFOLLOW, false);
    if (fd < 0) continue;
    fs::remove_all(build, error);
    close(fd);
  }
}

// Gives the directory or file at `path` the mode and group of `like`, and for root its owner
// too. A user outside like's group leaves path in a group of the user's own.
std::string TakeOwnerAndMode(const struct stat& like, const fs::path& path) {
  // The owner first: changing it may clear the setgid bit.
  if (lchown(path.c_str(), geteuid() == 0 ? like.st_uid : static_cast<uid_t>(-1), like.st_gid) !=
          0 &&
      errno != EPERM) {
    return Failed("change the group of", path);
  }
  if (S_ISLNK(like.st_mode) || chmod(path.c_str(), like.st_mode & 07777) == 0) return "";
  return Failed("change the mode of", path);
}

// Links into `to` every entry of `from` that `to` lacks, and descends into the directories
// both have, which take from's mode and group. Both lie on `device`. "" or what failed.
std::string KeepOtherFiles(const fs::path& from, const fs::path& to, dev_t device) {
  std::error_code error;
  std::vector<fs::path> entries;
  for (const fs::directory_entry& entry : fs::directory_iterator(from, error)) {
    entries.push_back(entry.path());
  }
  if (error) return "cannot read " + from.string() + ": " + error.message();
  for (const fs::path& kept : entries) {
    const fs::path made = to / kept.filename();
    struct stat kept_stat, made_stat;
    if (lstat(kept.c_str(), &kept_stat) != 0) return Failed("read", kept);
    const bool in_build = lstat(made.c_str(), &made_stat) == 0;
    if (S_ISDIR(kept_stat.st_mode)) {
      if (kept_stat.st_dev != device) {
        return kept.string() + " is a mount point; the installation is replaced in one step " +
               "only when it lies on one file system";
      }
      if (in_build && !S_ISDIR(made_stat.st_mode)) continue;  // a file of the build replaces it
      if (!in_build && mkdir(made.c_str(), 0700) != 0) return Failed("make", made);
      std::string failure = TakeOwnerAndMode(kept_stat, made);
      if (failure.empty()) failure = KeepOtherFiles(kept, made, device);
      if (!failure.empty()) return failure;
      continue;
    }
    if (in_build) {
      // A link to a directory kept elsewhere (documents on another disk) stands in for an
      // empty directory of the build.
      if (!S_ISLNK(kept_stat.st_mode) || !S_ISDIR(made_stat.st_mode) ||
          !fs::is_directory(kept, error) || !fs::is_empty(made, error)) {
        continue;
      }
      if (rmdir(made.c_str()) != 0) return Failed("remove", made);
    }
    if (linkat(AT_FDCWD, kept.c_str(), AT_FDCWD, made.c_str(), 0) == 0) continue;
    // Linking another user's file may be refused (protected hard links): it is copied.
    if (errno != EPERM) return Failed("link " + kept.string() + " to", made);
    fs::copy(kept, made, fs::copy_options::copy_symlinks, error);
    if (error) return "cannot copy " + kept.string() + ": " + error.message();
    if (std::string failure = TakeOwnerAndMode(kept_stat, made); !failure.empty()) return failure;
  }
  return "";
}

}  // namespace

BuildDirectory::~BuildDirectory() {
  std::error_code error;
  if (!path_.empty()) fs::remove_all(path_, error);
  if (lock_ >= 0) close(lock_);
}

std::string BuildDirectory::Make(const fs::path& target) {
  const fs::path parent = target.parent_path();
  // Held until the new build is locked, so that no other run takes it for a stale one.
  const int parent_lock = LockDirectory(parent, 0, true);
  RemoveStaleBuilds(parent);
  std::string pattern = (parent / (std::string(kBuildPrefix) + "XXXXXX")).string();
  std::string failure;
  if (mkdtemp(pattern.data()) == nullptr) {
    failure = Failed("make a directory in", parent);
  } else {
    path_ = pattern;
    lock_ = LockDirectory(path_, O_NOFOLLOW, false);
    struct stat like;
    if (lock_ < 0) {
      failure = Failed("lock", path_);
    } else if (stat(target.c_str(), &like) == 0) {
      failure = TakeOwnerAndMode(like, path_);
    } else if (chmod(path_.c_str(), recman::DirectoryMode(parent.string())) != 0) {
      failure = Failed("change the mode of", path_);
    }
  }
  if (parent_lock >= 0) close(parent_lock);
  return failure;
}

std::string BuildDirectory::MoveTo(const fs::path& target) {
  struct stat old_stat, build_stat;
  if (lstat(target.c_str(), &old_stat) != 0) {
    if (errno != ENOENT) return Failed("read", target);
    if (rename(path_.c_str(), target.c_str()) != 0) {
      return Failed("rename " + path_.string() + " to", target);
    }
    path_.clear();
    return "";
  }
  if (stat(path_.c_str(), &build_stat) != 0) return Failed("read", path_);
  if (old_stat.st_dev != build_stat.st_dev) {
    return target.string() + " is a mount point; the installation is replaced in one step " +
           "only when it lies on one file system with its parent";
  }
  if (std::string failure = KeepOtherFiles(target, path_, old_stat.st_dev); !failure.empty()) {
    return failure;
  }
  if (renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
    if (errno == EINVAL || errno == ENOSYS) {
      return "the file system of " + target.string() +
             " cannot exchange two directories in one step: move it away and run ovsetup again";
    }
    return Failed("exchange " + path_.string() + " with", target);
  }
  // The old directory; should this run end before it is gone, the next one removes it.
  std::error_code error;
  fs::remove_all(path_, error);
  path_.clear();
  return "";
}

}  // namespace ov::setup
