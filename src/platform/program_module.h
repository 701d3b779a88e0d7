// Modules of a program: parts that bring large libraries most runs never use (the PostgreSQL
// engine with libpq, PDF output with cairo) are shared objects the program loads the first
// time it needs them, from ../lib/ov/modules beside it: where the programs are installed,
// and in the build tree, where lib beside each program's directory is a link to the tree's
// lib. A module's one entry is a function returning the table of what it gives, whose first
// member names the version it was built as.

#ifndef OV_PLATFORM_PROGRAM_MODULE_H_
#define OV_PLATFORM_PROGRAM_MODULE_H_

#include <dlfcn.h>

#include <string>

#include "platform/own_directory.h"

namespace ov {

// Loads the module file `name` and returns its entry `entry` called, when the table it
// returns is of this build's version (its first member, a const char*, is OV_VERSION);
// null otherwise, *why then saying why.
template <typename Table>
const Table* LoadProgramModule(const std::string& name, const char* entry, std::string* why) {
  const std::string failed = "the module " + name + " ";
  const std::string directory = OwnDirectory();
  if (directory.empty()) {
    *why = failed + "cannot be found: the program's place is unknown";
    return nullptr;
  }
  void* handle = dlopen((directory + "/../lib/ov/modules/" + name).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    *why = failed + "cannot be loaded: " + dlerror();
    return nullptr;
  }
  auto get = reinterpret_cast<const Table* (*)()>(dlsym(handle, entry));
  const Table* table = get != nullptr ? get() : nullptr;
  if (table == nullptr || std::string(table->version) != OV_VERSION) {
    *why = failed + "is not the one of version " OV_VERSION;
    return nullptr;
  }
  return table;
}

}  // namespace ov

#endif  // OV_PLATFORM_PROGRAM_MODULE_H_
