// The SQLite engine behind SqliteEngine(): creates and opens record files and keeps the
// process-wide state every File shares (active or stopped, the last host error, the open
// Files whose locks Reset releases).

#ifndef OV_PLATFORM_RECMAN_SQLITE_ENGINE_H_
#define OV_PLATFORM_RECMAN_SQLITE_ENGINE_H_

#include <string>
#include <vector>

#include "platform/recman/engine.h"

namespace ov::recman {

class SqliteFile;

class SqliteEngineImpl final : public Engine {
 public:
  Status Create(const std::string& path, const FileSpec& spec) override;
  Status Open(const std::string& path, int mode, std::unique_ptr<File>* file) override;
  Status Reset() override;
  Status Stop() override;
  void Start() override { active_ = true; }
  bool active() const override { return active_; }
  int last_os_error() const override { return last_os_error_; }

  // Called by the Files.
  void RecordOsError(int error) {
    if (error != 0) last_os_error_ = error;
  }
  void Register(SqliteFile* file) { files_.push_back(file); }
  void Unregister(SqliteFile* file);

 private:
  bool active_ = true;
  int last_os_error_ = 0;
  std::vector<SqliteFile*> files_;
};

}  // namespace ov::recman

#endif  // OV_PLATFORM_RECMAN_SQLITE_ENGINE_H_
