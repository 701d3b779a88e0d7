#include "platform/recman/engine_base.h"

#include <algorithm>

#include "platform/recman/keyed_file.h"

namespace ov::recman {

Status EngineBase::Stop() {
  if (!active_) return kInactive;
  active_ = false;
  return kOk;
}

void EngineBase::Unregister(KeyedFile* file) {
  files_.erase(std::remove(files_.begin(), files_.end(), file), files_.end());
}

void EngineBase::ReleaseLocks() {
  for (KeyedFile* file : files_) file->ReleaseLock();
}

}  // namespace ov::recman
