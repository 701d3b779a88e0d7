// A record file opened for one scope (a screen, a step, a lookup) and closed when the scope
// ends, unless it was open already: then the open handle is used and left open for its owner.

#ifndef OV_STORE_SCOPED_FILE_H_
#define OV_STORE_SCOPED_FILE_H_

#include <string>
#include <string_view>

#include "store/record_manager.h"

namespace ov::store {

class ScopedFile {
 public:
  ScopedFile() = default;
  // Open(path, mode) at once.
  ScopedFile(std::string path, int mode) { (void)Open(std::move(path), mode); }
  ~ScopedFile() { Close(); }
  ScopedFile(const ScopedFile&) = delete;
  ScopedFile& operator=(const ScopedFile&) = delete;

  // Closes what this holds, then opens `path` (DOS or host form) in `mode`. Returns the
  // open's status: 0, kAlreadyOpen with the handle of the file open already, or a failure
  // (handle 0).
  Status Open(std::string path, int mode);
  // As Open; a failure goes to the file-error screen under `label`, and so does a failing
  // close later.
  Status OpenReported(std::string path, int mode, std::string_view label);
  // Closes the file when this opened it; the handle is 0 afterwards.
  void Close();

  Status status() const { return status_; }
  bool ok() const { return status_ == 0 || status_ == kAlreadyOpen; }
  // The handle as it is now: a reference stays valid across Open and Close.
  const Handle& handle() const { return handle_; }

 private:
  Status status_ = 0;
  Handle handle_ = 0;
  bool owned_ = false;
  bool reported_ = false;
};

}  // namespace ov::store

#endif  // OV_STORE_SCOPED_FILE_H_
