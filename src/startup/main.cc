// ovmain: the main program. Its one argument is the path of the comm file the menu program
// wrote; it always ends with exit code 0, except 5 when its first memory block cannot be had.
// A sole argument --version or --help is answered instead, and any other argument that starts
// with "-" is refused as an unknown option (exit code 2): the menu program passes absolute
// paths, so no comm file has such a name, and none is made by mistake in the current
// directory.

#include <cstdio>
#include <cstring>

#include "startup/lifecycle.h"

namespace {

constexpr char kUsage[] =
    "usage: ovmain COMMFILE\n"
    "       ovmain --help | --version\n"
    "\n"
    "The main program, started by ov with the path of the comm file it wrote for the run;\n"
    "see ov --help.\n"
    "\n"
    "  --help     this text\n"
    "  --version  the name and version of ovmain\n";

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
  if (argc > 1 && argv[1][0] == '-') {
    std::fprintf(stderr, "ovmain: unknown option %s (ovmain --help tells more)\n", argv[1]);
    return 2;
  }
  ov::startup::StartUp(argc > 1 ? argv[1] : nullptr);
  ov::startup::RunWorkingPhase();
  ov::startup::ShutDown();
}
