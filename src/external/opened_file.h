// A record file opened for one screen of this module and closed again when it goes, unless
// it was open already (then the open handle is used and left open).

#ifndef OV_EXTERNAL_OPENED_FILE_H_
#define OV_EXTERNAL_OPENED_FILE_H_

#include <string>

#include "store/record_manager.h"

namespace ov::external {

class OpenedFile {
 public:
  OpenedFile(std::string name, int mode) { status_ = store::OpenFile(name, mode, &handle_); }
  ~OpenedFile() {
    if (status_ == 0) (void)store::CloseFile(handle_);
  }
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;

  // 0, or kAlreadyOpen with the handle of the open file, or the open's failure.
  store::Status status() const { return status_; }
  bool ok() const { return status_ == 0 || status_ == store::kAlreadyOpen; }
  store::Handle handle() const { return handle_; }

 private:
  store::Status status_ = 0;
  store::Handle handle_ = 0;
};

}  // namespace ov::external

#endif  // OV_EXTERNAL_OPENED_FILE_H_
