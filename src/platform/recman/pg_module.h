// The PostgreSQL engine (pg_engine.h) is a module of the programs (platform/program_module.h),
// kPgModuleName, loaded the first time a directory names a server (pg_setting.h), and only
// then: the engine brings libpq and the twenty-odd libraries libpq needs, which most
// installations never use.
//
// The module holds the engine's own code alone: the rest of the record manager it uses is
// the program's, which exports the record manager's symbols for it; so one last host error
// and one set of test hooks serve both. Programs reach it through PgEngine(),
// PgEngineMessage() (engine.h) and CheckPgConnection below, which load it.

#ifndef OV_PLATFORM_RECMAN_PG_MODULE_H_
#define OV_PLATFORM_RECMAN_PG_MODULE_H_

#include <string>

#include "platform/recman/engine.h"

namespace ov::recman {

constexpr char kPgModuleName[] = "ov-postgresql.so";
constexpr char kPgModuleEntry[] = "ov_postgresql_module";

// What the module gives.
struct PgModule {
  const char* version;  // the OV_VERSION it was built as: another one is not used
  Engine* engine;
  const std::string& (*message)();
  Status (*check_connection)(const std::string& connection, const std::string& origin,
                             std::string* why);
};

// Whether a program has loaded the module.
bool PgModuleLoaded();

// Checks a connection string with libpq's own parser: 0; kAccessDenied when it holds a
// password, kInvalidFileName when libpq cannot read it, and *why (when not null) says why,
// naming the string by origin. It loads the module, and answers kInvalidFileName when that
// cannot be loaded.
Status CheckPgConnection(const std::string& connection, const std::string& origin,
                         std::string* why);

// The module's own check that CheckPgConnection calls (PgModule::check_connection).
Status CheckPgConnectionInModule(const std::string& connection, const std::string& origin,
                                 std::string* why);

}  // namespace ov::recman

#endif  // OV_PLATFORM_RECMAN_PG_MODULE_H_
