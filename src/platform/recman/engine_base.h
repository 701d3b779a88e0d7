// What both engines keep for the whole process beside their storage: whether the engine is
// active (Stop and Start), the last host error, and the open Files, whose locks Reset
// releases.

#ifndef OV_PLATFORM_RECMAN_ENGINE_BASE_H_
#define OV_PLATFORM_RECMAN_ENGINE_BASE_H_

#include <vector>

#include "platform/recman/engine.h"
#include "platform/recman/last_error.h"

namespace ov::recman {

class KeyedFile;

class EngineBase : public Engine {
 public:
  // kInactive when already stopped.
  Status Stop() final;
  void Start() final { active_ = true; }
  bool active() const final { return active_; }
  int last_os_error() const final { return LastOsError(); }

  // Called by the Files as they open and close.
  void Register(KeyedFile* file) { files_.push_back(file); }
  void Unregister(KeyedFile* file);

 protected:
  // Releases the record lock of every open File.
  void ReleaseLocks();
  // Forgets the open Files without touching them (in a child process they are the parent's).
  void ForgetFiles() { files_.clear(); }

 private:
  bool active_ = true;
  std::vector<KeyedFile*> files_;
};

}  // namespace ov::recman

#endif  // OV_PLATFORM_RECMAN_ENGINE_BASE_H_
