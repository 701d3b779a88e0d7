// The open files of a database, as its screens and batch steps work with them, and their
// opening for one scope. Each file has one name everywhere: control, help, volume, p1 to p4,
// p8.

#ifndef OV_RECORDS_DATABASE_FILES_H_
#define OV_RECORDS_DATABASE_FILES_H_

#include <array>
#include <string>

#include "store/record_manager.h"
#include "store/scoped_file.h"

namespace ov::records {

// Handles of open files; a file its user was not given is 0.
struct DatabaseFiles {
  store::Handle control = 0;  // CONTROL.SYS: the system screens
  store::Handle help = 0;     // HELP.SYS
  store::Handle volume = 0;   // VOLUME.SYS: screens, counter, territories, key table
  store::Handle p1 = 0;       // P1.DAT: contacts
  store::Handle p2 = 0;       // P2.DAT: companies; 0 unless the database keeps companies
  store::Handle p3 = 0;       // P3.DAT: codes
  store::Handle p4 = 0;       // P4.DAT: activities
  store::Handle p8 = 0;       // a task's selection file
};

enum class DatabaseFile { kControl, kHelp, kVolume, kP1, kP2, kP3, kP4, kP8 };

// Database files opened for one scope (a screen, a step) and closed when it ends. A file open
// already is used at its handle and left open; an open that fails goes to the file-error
// screen, labelled "open" and the file's name.
class OpenDatabaseFiles {
 public:
  OpenDatabaseFiles() = default;
  OpenDatabaseFiles(const OpenDatabaseFiles&) = delete;
  OpenDatabaseFiles& operator=(const OpenDatabaseFiles&) = delete;

  // Opens `file` in `mode` at its place: CONTROL.SYS, HELP.SYS and VOLUME.SYS in the current
  // (system) directory, P1.DAT to P3.DAT in the session's database directory, P4.DAT in its
  // activity directory. Returns its handle (0 when it did not open).
  // REQUIRES: file is not kP8.
  store::Handle Open(DatabaseFile file, int mode);
  // Opens the selection file at `path` in `mode` as p8.
  store::Handle OpenSelection(std::string path, int mode);
  // Closes the files this opened.
  void Close();

  const DatabaseFiles& handles() const { return handles_; }

 private:
  store::Handle OpenAt(DatabaseFile file, std::string path, int mode);

  std::array<store::ScopedFile, static_cast<int>(DatabaseFile::kP8) + 1> scoped_;
  DatabaseFiles handles_;
};

}  // namespace ov::records

#endif  // OV_RECORDS_DATABASE_FILES_H_
