// ovmain: the main program. Its one argument is the path of the comm file the menu program
// wrote; it always ends with exit code 0, except 5 when its first memory block cannot be had.
// A sole argument --version or --help is answered instead: the menu program passes absolute
// paths, so no comm file has either name, and none is made by mistake in the current
// directory.

#include <cstdio>
#include <cstring>

#include "startup/lifecycle.h"

namespace {

constexpr char kUsage[] =
    "usage: ovmain COMMFILE\n"
    "\n"
    "The main program, started by ov with the path of the comm file it wrote for the run\n"
    "(ov --help tells more). ovmain --version gives its version.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs("ovmain " OV_VERSION "\n", stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  ov::startup::StartUp(argc > 1 ? argv[1] : nullptr);
  ov::startup::RunWorkingPhase();
  ov::startup::ShutDown();
}
