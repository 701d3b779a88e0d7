// The module's side of the PostgreSQL module (pg_module.h): its engine and its one export.

#include "platform/recman/pg_engine.h"
#include "platform/recman/pg_module.h"

namespace ov::recman {
namespace {

PgEngineImpl& TheEngine() {
  // Never destroyed: Files kept in static tables may close after other statics are gone.
  static PgEngineImpl* const engine = new PgEngineImpl;
  return *engine;
}

const std::string& Message() { return TheEngine().last_message(); }

}  // namespace
}  // namespace ov::recman

extern "C" const ov::recman::PgModule* ov_postgresql_module() {
  static const ov::recman::PgModule module = {OV_VERSION, &ov::recman::TheEngine(),
                                              &ov::recman::Message,
                                              &ov::recman::CheckPgConnectionInModule};
  return &module;
}
