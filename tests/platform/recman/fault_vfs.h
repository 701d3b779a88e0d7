// A pass-through SQLite VFS that fails the Nth write or sync (counted over every file it
// opens) with a chosen error, once or from then on. Installed as the default VFS while a
// FaultVfs object lives, so the engine's connections go through it.

#ifndef OV_TESTS_PLATFORM_RECMAN_FAULT_VFS_H_
#define OV_TESTS_PLATFORM_RECMAN_FAULT_VFS_H_

#include <sqlite3.h>

namespace ov::recman::testing {

class FaultVfs {
 public:
  FaultVfs();
  ~FaultVfs();
  FaultVfs(const FaultVfs&) = delete;
  FaultVfs& operator=(const FaultVfs&) = delete;

  // The nth write or sync from now fails with error (an SQLite result code); with
  // persistent, every later one fails too. n = 0 turns faults off.
  void FailAt(int n, int error, bool persistent);
  // Whether a fault was injected since FailAt.
  bool injected() const;
};

}  // namespace ov::recman::testing

#endif  // OV_TESTS_PLATFORM_RECMAN_FAULT_VFS_H_
