/*
 * Readies the process-wide session for a shell tool. It enters the system directory first, since
 * the database's record is read from there, then copies that record's names and directories into
 * the session.
 */
#include "tools/ov/database_session.h"

#include <unistd.h>

#include "records/volume_records.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "tools/ov/comm_builder.h"

namespace ov::launcher {

std::string EnterDatabase(const std::string& system, const std::string& database,
                          const std::string& user) {
  if (chdir(system.c_str()) != 0) return "cannot enter " + system;
  (void)store::Initialise();
  DatabaseEntry entry;
  if (std::string failure = ReadDatabase(database, &entry); !failure.empty()) return failure;
  Session& s = TheSession();
  const ConstByteSpan record(entry.record);
  s.database_name = entry.name;
  s.id_prefix = entry.id_prefix;
  s.database_dir = Trimmed(record, records::DatabaseField("database directory"));
  s.activity_dir = Trimmed(record, records::DatabaseField("activity directory"));
  s.user_id = user;
  // Any count above 1 means shared use.
  s.users = 2;
  return "";
}

}  // namespace ov::launcher
