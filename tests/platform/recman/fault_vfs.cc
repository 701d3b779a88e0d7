#include "fault_vfs.h"

#include <cstring>

namespace ov::recman::testing {
namespace {

struct State {
  sqlite3_vfs* base = nullptr;
  int countdown = 0;  // 0: off
  int error = SQLITE_IOERR_WRITE;
  bool persistent = false;
  bool failing = false;
  bool injected = false;
};
State state;

struct ShimFile {
  sqlite3_file base;
  sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<ShimFile*>(file)->real; }

// Whether this write or sync fails.
bool Fault() {
  if (state.failing) return true;
  if (state.countdown == 0 || --state.countdown > 0) return false;
  state.injected = true;
  state.failing = state.persistent;
  return true;
}

int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
  return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
}
int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
  if (Fault()) return state.error;
  return Real(f)->pMethods->xWrite(Real(f), buffer, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
  if (Fault()) return state.error == SQLITE_FULL ? SQLITE_IOERR_FSYNC : state.error;
  return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
  return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) {
  return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
  return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) {
  return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int delete_flag) {
  return Real(f)->pMethods->xShmUnmap(Real(f), delete_flag);
}

// Memory-mapped reads would bypass Read; they are turned off by leaving xFetch out (version 2).
const sqlite3_io_methods kMethods = {2,
                                     Close,
                                     Read,
                                     Write,
                                     Truncate,
                                     Sync,
                                     FileSize,
                                     Lock,
                                     Unlock,
                                     CheckReservedLock,
                                     FileControl,
                                     SectorSize,
                                     DeviceCharacteristics,
                                     ShmMap,
                                     ShmLock,
                                     ShmBarrier,
                                     ShmUnmap,
                                     nullptr,
                                     nullptr};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
  ShimFile* shim = reinterpret_cast<ShimFile*>(file);
  shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
  int rc = state.base->xOpen(state.base, name, shim->real, flags, out_flags);
  shim->base.pMethods = shim->real->pMethods != nullptr ? &kMethods : nullptr;
  return rc;
}
int Delete(sqlite3_vfs*, const char* name, int sync_dir) {
  return state.base->xDelete(state.base, name, sync_dir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
  return state.base->xAccess(state.base, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return state.base->xFullPathname(state.base, name, n, out);
}
int Randomness(sqlite3_vfs*, int n, char* out) {
  return state.base->xRandomness(state.base, n, out);
}
int Sleep(sqlite3_vfs*, int microseconds) { return state.base->xSleep(state.base, microseconds); }
int CurrentTime(sqlite3_vfs*, double* out) { return state.base->xCurrentTime(state.base, out); }
int GetLastError(sqlite3_vfs*, int n, char* out) {
  return state.base->xGetLastError(state.base, n, out);
}

sqlite3_vfs vfs;

}  // namespace

FaultVfs::FaultVfs() {
  state = State();
  state.base = sqlite3_vfs_find(nullptr);
  std::memset(&vfs, 0, sizeof vfs);
  vfs.iVersion = 1;
  vfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + state.base->szOsFile;
  vfs.mxPathname = state.base->mxPathname;
  vfs.zName = "fault";
  vfs.xOpen = Open;
  vfs.xDelete = Delete;
  vfs.xAccess = Access;
  vfs.xFullPathname = FullPathname;
  vfs.xRandomness = Randomness;
  vfs.xSleep = Sleep;
  vfs.xCurrentTime = CurrentTime;
  vfs.xGetLastError = GetLastError;
  sqlite3_vfs_register(&vfs, /*makeDflt=*/1);
}

FaultVfs::~FaultVfs() { sqlite3_vfs_unregister(&vfs); }

void FaultVfs::FailAt(int n, int error, bool persistent) {
  state.countdown = n;
  state.error = error;
  state.persistent = persistent;
  state.failing = false;
  state.injected = false;
}

bool FaultVfs::injected() const { return state.injected; }

}  // namespace ov::recman::testing
