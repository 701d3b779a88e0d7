// The directory an installation is built in: hidden beside the directory it is for, and put
// in its place in one step once complete, so that a failure, or a kill at any moment, leaves
// either the old installation or the new one whole, never a mix of the two.
//
//   PARENT/.ovsetup-XXXXXX   a build. Its run holds a lock on it while it lives; a build
//                            without one was left by a run that ended early (killed, or
//                            stopped while removing an old installation), and the next run
//                            into PARENT removes it.
//
// Replacing a directory: the files of the old directory that the build does not make (the
// users' own) are linked into the build, the two directories are exchanged in one rename,
// and the old one, now at the build's name, is removed.

#ifndef OV_TOOLS_OVSETUP_BUILD_DIRECTORY_H_
#define OV_TOOLS_OVSETUP_BUILD_DIRECTORY_H_

#include <filesystem>
#include <string>

namespace ov::setup {

class BuildDirectory {
 public:
  BuildDirectory() = default;
  BuildDirectory(const BuildDirectory&) = delete;
  BuildDirectory& operator=(const BuildDirectory&) = delete;
  // Removes what is still at path(): the build when it was not moved, or the old directory.
  ~BuildDirectory();

  // Removes the builds earlier runs left beside `target`, then makes a new build there. It
  // takes target's mode and group when target exists, else the mode of a new directory of
  // the parent (platform/recman/file_mode.h: shared as a setgid parent is). REQUIRES: target's
  // parent exists. "" or what failed.
  [[nodiscard]] std::string Make(const std::filesystem::path& target);

  const std::filesystem::path& path() const { return path_; }

  // Puts the build in target's place: renamed to target when there is none, else exchanged
  // with it after the files of target that the build lacks are linked into it (directories
  // of both keep target's mode and group), and the old directory is removed. "" or what
  // failed; target is then as it was.
  [[nodiscard]] std::string MoveTo(const std::filesystem::path& target);

 private:
  std::filesystem::path path_;
  int lock_ = -1;  // the build's directory, locked while this run lives
};

}  // namespace ov::setup

#endif  // OV_TOOLS_OVSETUP_BUILD_DIRECTORY_H_
