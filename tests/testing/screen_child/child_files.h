// What the activity screens of screen_child share: the database files opened as the screens open
// them, a failure ending the program with a line on standard error.

#ifndef OV_TESTS_TESTING_SCREEN_CHILD_CHILD_FILES_H_
#define OV_TESTS_TESTING_SCREEN_CHILD_CHILD_FILES_H_

#include <cstdio>
#include <cstdlib>
#include <string>

#include "activities/activity_files.h"
#include "platform/dos/path_text.h"
#include "session/session.h"
#include "store/record_manager.h"

namespace ov::activities {

inline store::Handle OpenOrExit(std::string path) {
  store::Handle handle = 0;
  const store::Status status = store::OpenFile(path, store::kOpenNormal, &handle);
  if (status != 0 && status != store::kAlreadyOpen) {
    std::fprintf(stderr, "open %s: %d\n", path.c_str(), status);
    std::exit(1);
  }
  return handle;
}

// P1.DAT and P3.DAT of the session's database, P4.DAT of its activity directory.
inline records::DatabaseFiles OpenActivityFiles() {
  const Session& session = TheSession();
  records::DatabaseFiles files;
  files.p1 = OpenOrExit(dos::JoinPath(session.database_dir, "P1.DAT"));
  files.p3 = OpenOrExit(dos::JoinPath(session.database_dir, "P3.DAT"));
  files.p4 = OpenOrExit(dos::JoinPath(session.activity_dir, "P4.DAT"));
  return files;
}

}  // namespace ov::activities

#endif  // OV_TESTS_TESTING_SCREEN_CHILD_CHILD_FILES_H_
