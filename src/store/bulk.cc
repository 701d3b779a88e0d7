#include "store/file_table.h"
#include "store/record_manager.h"
#include "store/retry.h"

namespace ov::store {

Status BeginBulk(Handle handle) {
  FileControlBlock* fcb = Entry(handle);
  if (fcb == nullptr) return kBadHandle;
  if (fcb->open_mode == kOpenReadOnly) return kReadOnly;
  return Retried([&] { return fcb->file->BeginBulk(); });
}

Status EndBulk(Handle handle) {
  FileControlBlock* fcb = Entry(handle);
  if (fcb == nullptr) return kBadHandle;
  return EngineCall([&] { return fcb->file->EndBulk(); });
}

}  // namespace ov::store
