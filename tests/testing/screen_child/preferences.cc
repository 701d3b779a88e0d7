// --screen preferences: the preferences screen as the more-keys menu opens it, for the end-to-end
// tests: started by ov with the comm file's path, it runs the screen under the keys of standard
// input, writes "accepted" or "left" to standard error and ends as ovmain does, writing the comm
// file back.

#include "preferences/preferences.h"

#include <cstdio>
#include <string>

#include "startup/lifecycle.h"
#include "store/record_manager.h"
#include "testing/screen_child/screens.h"

namespace ov::testing {

int PreferencesChild(int argc, char** argv) {
  startup::StartUp(argc > 1 ? argv[1] : nullptr);
  std::string control = "CONTROL.SYS";
  store::Handle handle = 0;
  if (store::OpenFile(control, store::kOpenReadOnly, &handle) != 0) return 1;
  std::fprintf(stderr, "%s\n", preferences::RunPreferences(handle) ? "accepted" : "left");
  startup::ShutDown();
}

}  // namespace ov::testing
