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

class SqliteFile;

class SqliteEngineImpl final : public EngineBase {
 public:
  Status Create(const std::string& path, const FileSpec& spec) override;
  Status Open(const std::string& path, int mode, std::unique_ptr<File>* file) override;
  Status Reset() override;
  Status Check(const std::string& path, std::vector<std::string>* problems) override;

  // Called by the Files.
  void RecordOsError(int error) { NoteOsError(error); }
  // The File of this process in bulk work on the file of a write count (see WriteCount), or
  // null; at most one File holds a file's write transaction at a time.
  void NoteBulk(const std::uint64_t* writes, const SqliteFile* file) {
    if (file != nullptr) {
      bulk_files_[writes] = file;
    } else {
      bulk_files_.erase(writes);
    }
  }
  const SqliteFile* BulkFile(const std::uint64_t* writes) const {
    auto it = bulk_files_.find(writes);
    return it == bulk_files_.end() ? nullptr : it->second;
  }

 private:
  // The count of writes to the record file at path through the Files of this process, which
  // every File open on that file shares: Files of one file opened by different paths find
  // the same count by the file's device and inode.
  std::shared_ptr<std::uint64_t> WriteCount(const std::string& path);

  std::map<std::pair<std::uint64_t, std::uint64_t>, std::weak_ptr<std::uint64_t>> write_counts_;
  std::map<const std::uint64_t*, const SqliteFile*> bulk_files_;
};

}  // namespace ov::recman

#endif  // OV_PLATFORM_RECMAN_SQLITE_ENGINE_H_
