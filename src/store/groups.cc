// Calls of a handle that share one transaction: bulk writes and read groups.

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

Status BeginReadGroup(Handle handle) {
  FileControlBlock* fcb = Entry(handle);
  if (fcb == nullptr) return kBadHandle;
  return Retried([&] { return fcb->file->BeginReadGroup(); });
}

Status EndReadGroup(Handle handle) {
  FileControlBlock* fcb = Entry(handle);
  if (fcb == nullptr) return kBadHandle;
  return EngineCall([&] { return fcb->file->EndReadGroup(); });
}

}  // namespace ov::store
