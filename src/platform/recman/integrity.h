// The integrity check of a record file behind Engine::Check: SQLite's own check, the stored
// file description, the kept record count and the positions, and every key table against
// the records.

#ifndef OV_PLATFORM_RECMAN_INTEGRITY_H_
#define OV_PLATFORM_RECMAN_INTEGRITY_H_

#include <string>
#include <vector>

#include "platform/recman/engine.h"
#include "platform/recman/sqlite_db.h"

namespace ov::recman {

// Checks the record file open on db in one read transaction, appending a line to *problems
// for each difference (at most kMaxKeyProblems lines per key, then one line counting the
// rest). 0 when the check ran; the status of an SQLite failure that kept it from running
// (kFileInUse, kIoError, kAccessDenied). A file description too damaged to read is one
// problem, and then the records and keys are not checked.
Status CheckIntegrity(Database& db, std::vector<std::string>* problems);

constexpr int kMaxKeyProblems = 20;

}  // namespace ov::recman

#endif  // OV_PLATFORM_RECMAN_INTEGRITY_H_
