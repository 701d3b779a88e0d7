// Record files of the previous format (2) are brought to the current one in place when
// opened: each key table gains its raw column, filled from the records.

#ifndef OV_PLATFORM_RECMAN_UPGRADE_H_
#define OV_PLATFORM_RECMAN_UPGRADE_H_

#include "platform/recman/engine.h"
#include "platform/recman/sqlite_db.h"

namespace ov::recman {

// Upgrades a file of format 2 in one write transaction, so that a failure or a crash leaves
// it of format 2, and the next open upgrades it again. The raw key of an entry whose record
// does not fit the record length, or whose stored key is not its record's, stays empty for
// the file check to report. 0 when the file is now of the current format, and also when
// it is not of format 2 (nothing is done: ReadSpec judges it); kNotARecordFile when its
// description is inconsistent; the status of an SQLite failure otherwise (kFileInUse while
// another connection writes, kAccessDenied when the file may not be written, kDiskFull,
// kIoError). REQUIRES: no transaction is open on db.
Status UpgradeFormat(Database& db);

}  // namespace ov::recman

#endif  // OV_PLATFORM_RECMAN_UPGRADE_H_
