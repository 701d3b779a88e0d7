// The SQLite engine behind SqliteEngine(): creates and opens record files and keeps, beside
// what every engine keeps (engine_base.h), the write counts of the open record files.

#ifndef OV_PLATFORM_RECMAN_SQLITE_ENGINE_H_
#define OV_PLATFORM_RECMAN_SQLITE_ENGINE_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/recman/engine_base.h"

namespace ov::recman {

class SqliteEngineImpl final : public EngineBase {
 public:
  Status Create(const std::string& path, const FileSpec& spec) override;
  Status Open(const std::string& path, int mode, std::unique_ptr<File>* file) override;
  Status Reset() override;
  Status Check(const std::string& path, std::vector<std::string>* problems) override;

  // Called by the Files.
  void RecordOsError(int error) { NoteOsError(error); }

 private:
  // The count of writes to the record file at path through the Files of this process, which
  // every File open on that file shares: Files of one file opened by different paths find
  // the same count by the file's device and inode.
  std::shared_ptr<std::uint64_t> WriteCount(const std::string& path);

  std::map<std::pair<std::uint64_t, std::uint64_t>, std::weak_ptr<std::uint64_t>> write_counts_;
};

}  // namespace ov::recman

#endif  // OV_PLATFORM_RECMAN_SQLITE_ENGINE_H_
