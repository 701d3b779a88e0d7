/*
 * Opens database files for one scope and keeps their handles by name. Open builds a path from the
 * file's table row and the session's directories, OpenSelection takes the caller's path, and both
 * go through OpenAt. Close resets the scoped files and the handles together, so no old handle
 * stays visible.
 */
#include "records/database_files.h"

#include <cassert>
#include <string_view>

#include "platform/dos/path_text.h"
#include "records/volume_kinds.h"
#include "session/session.h"

namespace ov::records {
namespace {

// kGiven marks a file whose path comes from the caller.
enum class Directory { kSystem, kDatabase, kActivities, kGiven };

struct Place {
  std::string_view name;
  Directory directory;
  store::Handle DatabaseFiles::*handle;
};

// In the order of DatabaseFile.
constexpr Place kPlaces[] = {
    {"CONTROL.SYS", Directory::kSystem, &DatabaseFiles::control},
    {"HELP.SYS", Directory::kSystem, &DatabaseFiles::help},
    {kVolumeFileName, Directory::kSystem, &DatabaseFiles::volume},
    {"P1.DAT", Directory::kDatabase, &DatabaseFiles::p1},
    {"P2.DAT", Directory::kDatabase, &DatabaseFiles::p2},
    {"P3.DAT", Directory::kDatabase, &DatabaseFiles::p3},
    {"P4.DAT", Directory::kActivities, &DatabaseFiles::p4},
    {"P8.SRT", Directory::kGiven, &DatabaseFiles::p8},
};
// Rows are found by casting the enum to an index. This checks the number of rows only; their order
// must be kept by hand.
static_assert(std::size(kPlaces) == static_cast<std::size_t>(DatabaseFile::kP8) + 1);

}  // namespace

store::Handle OpenDatabaseFiles::OpenAt(DatabaseFile file, std::string path, int mode) {
  const Place& place = kPlaces[static_cast<int>(file)];
  store::ScopedFile& scoped = scoped_[static_cast<int>(file)];
  (void)scoped.OpenReported(std::move(path), mode, "open " + std::string(place.name));
  // The handle is stored whether or not the open succeeded, so callers test it for 0.
  return handles_.*place.handle = scoped.handle();
}

store::Handle OpenDatabaseFiles::Open(DatabaseFile file, int mode) {
  assert(file != DatabaseFile::kP8);
  const Place& place = kPlaces[static_cast<int>(file)];
  const Session& s = TheSession();
  std::string path(place.name);
  // A kSystem name gets no prefix and is therefore looked up in the current directory.
  if (place.directory == Directory::kDatabase) path = dos::JoinPath(s.database_dir, path);
  if (place.directory == Directory::kActivities) path = dos::JoinPath(s.activity_dir, path);
  return OpenAt(file, std::move(path), mode);
}

store::Handle OpenDatabaseFiles::OpenSelection(std::string path, int mode) {
  return OpenAt(DatabaseFile::kP8, std::move(path), mode);
}

void OpenDatabaseFiles::Close() {
  for (store::ScopedFile& scoped : scoped_) scoped.Close();
  handles_ = {};
}

}  // namespace ov::records
