#include "platform/recman/sqlite_engine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/path_text.h"
#include "platform/dos/regular_file.h"
#include "platform/recman/file_mode.h"
#include "platform/recman/integrity.h"
#include "platform/recman/schema.h"
#include "platform/recman/spec_check.h"
#include "platform/recman/sqlite_db.h"
#include "platform/recman/sqlite_file.h"
#include "platform/recman/upgrade.h"

namespace ov::recman {
namespace {

// How long a call waits for another process's write before it returns kFileInUse. Writes
// are single short transactions, so this is long enough for several of them; the record
// manager interface then retries.
constexpr int kBusyTimeoutMs = 100;

// WAL with synchronous=NORMAL: a commit is written to the WAL before the call returns, so it
// survives the process being killed at any instant, and the file is never corrupted. Only a
// power failure or an operating-system crash may lose the last commits before a checkpoint;
// the WAL is synced at each checkpoint. FULL would sync the WAL on every commit, one disk
// flush per record written, which imports of many records cannot afford. Sort files are
// scratch files, rebuilt when lost: they do not sync at all.
constexpr char kSynchronousNormal[] = "PRAGMA synchronous = NORMAL";
constexpr char kSynchronousScratch[] = "PRAGMA synchronous = OFF";

// The status for a host error opening or reading a file.
Status FromOsError(int error) {
  return error == EACCES || error == EPERM ? kAccessDenied : kIoError;
}

// The status of a failed SQLite open or first read; os_error is the host's error for it.
Status OpenFailure(int rc, int os_error) {
  Status status = StatusFromSqlite(rc);
  return status == kIoError && os_error != 0 ? FromOsError(os_error) : status;
}

// Opens the database of a record file for Open and Check. Nothing reaches SQLite before a
// plain read has shown the file to be one of ours, so a file of anything else is never
// touched, and nothing but a regular file is ever opened. A process that may not write the
// file finds its WAL and shared-memory files there (Create and every writer keep them), or
// is refused: the files it would make would be its own and lock their owner out. The caller
// keeps those files (KeepWalFiles) once it knows the file for a sound record file; until then
// closing removes the files it made.
Status OpenDatabase(const std::string& path, std::unique_ptr<Database>* db, int* os_error) {
  Status status = CheckHeader(path, os_error);
  if (status != kOk) return status;
  if (!MayWrite(path)) {
    for (const char* suffix : {"-wal", "-shm"}) {
      if (access((path + suffix).c_str(), F_OK) != 0) {
        *os_error = EACCES;
        return kAccessDenied;
      }
    }
  }
  // A File opened read-only still opens the database for writing when it may, and refuses
  // writes itself (and through query_only).
  int rc = Database::Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, db, os_error);
  if (rc != SQLITE_OK) return OpenFailure(rc, *os_error);
  (*db)->SetBusyTimeout(kBusyTimeoutMs);
  return kOk;
}

// Writes a new file and its name in its directory to the disk: 0 or the host error. Called
// once SQLite has closed the file: closing a second descriptor of it would drop SQLite's locks.
int SyncNewFile(const std::string& path) {
  const std::string_view directory = dos::DirectoryPart(path);
  for (const std::string& name :
       {path, directory.empty() ? std::string(".") : std::string(directory)}) {
    int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = fsync(fd) == 0 ? 0 : errno;
    close(fd);
    if (error != 0) return error;
  }
  return 0;
}

// Removes a file that Create replaces; a missing file is fine.
bool RemoveIfThere(const std::string& path, int* os_error) {
  if (unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  *os_error = errno;
  return false;
}

}  // namespace

std::shared_ptr<std::uint64_t> SqliteEngineImpl::WriteCount(const std::string& path) {
  std::erase_if(write_counts_, [](const auto& entry) { return entry.second.expired(); });
  // Taken after SQLite opened the file. Should it be replaced in between, the File counts
  // alone, and the writes of this process reach it as late as another process's do.
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return std::make_shared<std::uint64_t>(0);
  std::weak_ptr<std::uint64_t>& slot = write_counts_[{st.st_dev, st.st_ino}];
  std::shared_ptr<std::uint64_t> count = slot.lock();
  if (count == nullptr) {
    count = std::make_shared<std::uint64_t>(0);
    slot = count;
  }
  return count;
}

Status SqliteEngineImpl::Create(const std::string& path, const FileSpec& spec) {
  if (!active()) return kInactive;
  Status status = CheckSpec(spec);
  if (status != kOk) return status;
  const FileSpec stored = NormalizedSpec(spec);

  // Only a regular file is ever replaced.
  int os_error = dos::CheckRegularFile(path);
  if (os_error != 0) {
    RecordOsError(os_error);
    return kCreateIoError;
  }
  // An old WAL or journal beside the path belongs to the file being replaced and must not be
  // replayed into the new one.
  for (const char* suffix : {"-wal", "-shm", "-journal", ""}) {
    if (!RemoveIfThere(path + suffix, &os_error)) {
      RecordOsError(os_error);
      return kCreateIoError;
    }
  }
  std::unique_ptr<Database> db;
  int rc = Database::Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                          &db, &os_error);
  if (rc == SQLITE_OK) {
    // SQLite makes its files beside this one with this one's mode.
    if (chmod(path.c_str(), RecordFileMode(path)) != 0) {
      os_error = errno;
      rc = SQLITE_CANTOPEN;
    }
    // The schema is committed through a rollback journal, so the header with our
    // application id is in the file itself before it changes to WAL. Nothing is synced on
    // the way: the file is new, and one sync once it is made keeps it (SyncNewFile).
    if (rc == SQLITE_OK) rc = db->Exec("PRAGMA synchronous = OFF");
    if (rc == SQLITE_OK) rc = db->Exec("BEGIN");
    if (rc == SQLITE_OK) rc = WriteSchema(*db, stored);
    if (rc == SQLITE_OK) rc = db->Exec("COMMIT");
    // The WAL and shared-memory files, and the lock file, are made now by the file's creator
    // and kept, so that readers never make them.
    if (rc == SQLITE_OK) rc = db->Exec("PRAGMA journal_mode = WAL");
    db->KeepWalFiles();
    if (rc == SQLITE_OK) rc = db->Exec("SELECT count(*) FROM file_spec");
    if (rc != SQLITE_OK && os_error == 0) os_error = db->system_errno();
  }
  if (rc == SQLITE_OK) {
    int fd = OpenBeside(path, path + ".lck");
    if (fd >= 0) {
      close(fd);
      db.reset();
      os_error = SyncNewFile(path);
      if (os_error == 0) return kOk;
    } else {
      os_error = errno;
    }
    rc = SQLITE_CANTOPEN;
  }
  RecordOsError(os_error);
  db.reset();
  for (const char* suffix : {"-wal", "-shm", ""}) unlink((path + suffix).c_str());
  return (rc & 0xff) == SQLITE_FULL ? kDiskFull : kCreateIoError;
}

Status SqliteEngineImpl::Open(const std::string& path, int mode, std::unique_ptr<File>* file) {
  if (!active()) return kInactive;
  if (file == nullptr || (mode != kOpenNormal && mode != kOpenReadOnly)) {
    return kInvalidOperation;
  }
  const bool read_only = mode == kOpenReadOnly;
  std::unique_ptr<Database> db;
  int os_error = 0;
  Status status = OpenDatabase(path, &db, &os_error);
  RecordOsError(os_error);
  if (status != kOk) return status;
  FileSpec spec;
  // A file of the previous format is upgraded by any open that may write it, read-only opens
  // too: the installation's programs open many files only for reading. Only a file the
  // current format's reading refuses is looked at for that: most are of the current format.
  status = ReadSpec(*db, &spec);
  if (status == kNotARecordFile) {
    status = UpgradeFormat(*db);
    if (status == kOk) status = ReadSpec(*db, &spec);
  }
  if (status == kOk) {
    db->KeepWalFiles();
    int rc = db->Exec(spec.scratch ? kSynchronousScratch : kSynchronousNormal);
    // Statement journals and sorts, when SQLite needs them, cost no file.
    if (rc == SQLITE_OK) rc = db->Exec("PRAGMA temp_store = MEMORY");
    if (rc == SQLITE_OK && read_only) rc = db->Exec("PRAGMA query_only = 1");
    if (rc != SQLITE_OK) status = StatusFromSqlite(rc);
  }
  if (status != kOk) {
    os_error = db->system_errno();
    RecordOsError(os_error);
    return status == kIoError && os_error != 0 ? FromOsError(os_error) : status;
  }
  file->reset(
      new SqliteFile(*this, path, read_only, std::move(db), std::move(spec), WriteCount(path)));
  return kOk;
}

Status SqliteEngineImpl::Reset() {
  if (!active()) return kInactive;
  ReleaseLocks();
  return kOk;
}

Status SqliteEngineImpl::Check(const std::string& path, std::vector<std::string>* problems) {
  if (!active()) return kInactive;
  if (problems == nullptr) return kInvalidOperation;
  std::unique_ptr<Database> db;
  int os_error = 0;
  Status status = OpenDatabase(path, &db, &os_error);
  RecordOsError(os_error);
  if (status == kOk && db->Exec("PRAGMA query_only = 1") != SQLITE_OK) status = kIoError;
  const std::size_t known = problems->size();
  if (status == kOk) status = CheckIntegrity(*db, problems);
  if (status == kOk && problems->size() == known) db->KeepWalFiles();
  if (status != kOk && db != nullptr) RecordOsError(db->system_errno());
  return status;
}

Engine& SqliteEngine() {
  // Never destroyed: Files kept in static tables may close after other statics are gone.
  static SqliteEngineImpl* const engine = new SqliteEngineImpl;
  return *engine;
}

}  // namespace ov::recman
