// Private temporary files: scratch files the programs hand to other programs (the custom
// program's exchange file, work, merge and view files) or keep for themselves. Each is made new
// (O_CREAT | O_EXCL | O_NOFOLLOW, mode 0600) under a name nobody can foresee, in a directory of
// the user's own that no one else may enter, so no other user can read it, plant it or swap it.
//
// The directory is $TMPDIR/ov-<uid> (/tmp when TMPDIR is unset or empty), made with mode 0700
// when missing. It is used only when it is a real directory (not a link) owned by the user with
// no access for anyone else.
//
// A file goes when its PrivateFile goes, when the program ends through exit(), and, for a
// program killed outright, the next time a program of the user's makes a private file (names
// carry the process id of their maker; files of processes that no longer run are removed).

#ifndef OV_PLATFORM_DOS_PRIVATE_FILE_H_
#define OV_PLATFORM_DOS_PRIVATE_FILE_H_

#include <string>
#include <string_view>

namespace ov::dos {

class PrivateFile {
 public:
  PrivateFile() = default;
  // Closes the descriptor and removes the file.
  ~PrivateFile() { Remove(); }
  PrivateFile(const PrivateFile&) = delete;
  PrivateFile& operator=(const PrivateFile&) = delete;

  // Makes a new empty file whose name begins with `stem` (letters, digits, "-", "_"; others
  // become "_") and ends in "." + `extension` when one is given (letters and digits), for a
  // program that knows its files by their extension; open for reading and writing. 0, or the
  // host's error number: the private directory cannot be made or is not private (EPERM), or
  // no name could be had.
  // REQUIRES: no file made yet on this object.
  int Create(std::string_view stem, std::string_view extension = {});

  // The file's host path; empty before Create.
  const std::string& path() const { return path_; }
  // The open descriptor (close-on-exec); -1 before Create and after Close.
  int fd() const { return fd_; }

  // Closes the descriptor, keeping the file (for another program to open it by its path).
  void Close();
  // Closes the descriptor and removes the file. Idempotent.
  void Remove();

 private:
  std::string path_;
  int fd_ = -1;
};

// The user's private directory (made when missing), in *path. 0, or the host's error number
// (EPERM when the name is taken by something that is not private to the user).
int PrivateDirectory(std::string* path);

}  // namespace ov::dos

#endif  // OV_PLATFORM_DOS_PRIVATE_FILE_H_
