// The SQLite engine behind SqliteEngine(): creates and opens record files and keeps the
// process-wide state every File shares (active or stopped, the last host error, the open
// Files whose locks Reset releases, the write counts of the open record files).

#ifndef OV_PLATFORM_RECMAN_SQLITE_ENGINE_H_
#define OV_PLATFORM_RECMAN_SQLITE_ENGINE_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/recman/engine.h"
#include "platform/recman/last_error.h"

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
  int last_os_error() const override { return LastOsError(); }
  Status Check(const std::string& path, std::vector<std::string>* problems) override;

  // Called by the Files.
  void RecordOsError(int error) { NoteOsError(error); }
  void Register(SqliteFile* file) { files_.push_back(file); }
  void Unregister(SqliteFile* file);

 private:
  // The count of writes to the record file at path through the Files of this process, which
  // every File open on that file shares: Files of one file opened by different paths find
  // the same count by the file's device and inode.
  std::shared_ptr<std::uint64_t> WriteCount(const std::string& path);

  bool active_ = true;
  std::vector<SqliteFile*> files_;
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::weak_ptr<std::uint64_t>> write_counts_;
};

}  // namespace ov::recman

#endif  // OV_PLATFORM_RECMAN_SQLITE_ENGINE_H_
