// The programs' side of the PostgreSQL module (pg_module.h): loading it at the first use.
// Only programs link this file; the module defines what it forwards to.

#include "platform/recman/pg_module.h"

#include "platform/program_module.h"

namespace ov::recman {
namespace {

struct Loaded {
  bool tried = false;
  const PgModule* module = nullptr;
  std::string why;  // why it could not be loaded
};

Loaded& State() {
  static Loaded state;
  return state;
}

const PgModule* Load() {
  Loaded& state = State();
  if (!state.tried) {
    state.tried = true;
    state.module = LoadProgramModule<PgModule>(kPgModuleName, kPgModuleEntry, &state.why);
    if (state.module == nullptr) state.why = "the PostgreSQL engine: " + state.why;
  }
  return state.module;
}

// The engine of a program whose module could not be loaded: it serves no file.
class UnavailableEngine final : public Engine {
 public:
  Status Create(const std::string&, const FileSpec&) override { return Refuse(); }
  Status Open(const std::string&, int, std::unique_ptr<File>*) override { return Refuse(); }
  Status Reset() override { return active_ ? kOk : kInactive; }
  Status Stop() override {
    active_ = false;
    return kOk;
  }
  void Start() override { active_ = true; }
  bool active() const override { return active_; }
  int last_os_error() const override { return 0; }
  Status Check(const std::string&, std::vector<std::string>*) override { return Refuse(); }

 private:
  Status Refuse() const { return active_ ? kInvalidFileName : kInactive; }
  bool active_ = true;
};

}  // namespace

bool PgModuleLoaded() { return State().module != nullptr; }

Engine& PgEngine() {
  if (const PgModule* module = Load()) return *module->engine;
  // Never destroyed, as the module's engine is not.
  static UnavailableEngine* const engine = new UnavailableEngine;
  return *engine;
}

const std::string& PgEngineMessage() {
  const PgModule* module = Load();
  return module != nullptr ? module->message() : State().why;
}

Status CheckPgConnection(const std::string& connection, const std::string& origin,
                         std::string* why) {
  const PgModule* module = Load();
  if (module != nullptr) return module->check_connection(connection, origin, why);
  if (why != nullptr) *why = State().why;
  return kInvalidFileName;
}

}  // namespace ov::recman
