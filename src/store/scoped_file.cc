#include "store/scoped_file.h"

namespace ov::store {

Status ScopedFile::Open(std::string path, int mode) {
  Close();
  status_ = OpenFile(path, mode, &handle_);
  if (!ok()) handle_ = 0;
  owned_ = status_ == 0;
  return status_;
}

Status ScopedFile::OpenReported(std::string path, int mode, std::string_view label) {
  (void)Open(std::move(path), mode);
  reported_ = true;
  (void)ReportFileError(label, 0, status_);
  return status_;
}

void ScopedFile::Close() {
  if (owned_) {
    const Status status = CloseFile(handle_);
    if (reported_) (void)ReportFileError("close", handle_, status);
  }
  status_ = 0;
  handle_ = 0;
  owned_ = false;
  reported_ = false;
}

}  // namespace ov::store
