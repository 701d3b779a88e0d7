// ovsetup: builds a system directory from the installation data.
//
//   ovsetup --demo DIR [--force] [--data DIR]

#include <cstdio>
#include <cstring>
#include <string>

#include "tools/ovsetup/installation.h"

namespace {

constexpr char kUsage[] =
    "usage: ovsetup --demo DIR [--force] [--data DATA]\n"
    "       ovsetup --help | --version\n"
    "\n"
    "  --demo DIR   make a demo installation in DIR (created when missing): the system\n"
    "               files (UPPER.ALT, BTPARMS.SYS, PARM.SYS, VOLUME.SYS, MESSAGES.SYS,\n"
    "               HELP.SYS) and the database SALES in DIR/SALES\n"
    "  --force      replace an installation that DIR already holds\n"
    "  --data DATA  the installation data (messages.txt, help/, OV3.MAC); default\n"
    "               " OV_DATA_DIR
    "\n"
    "\n"
    "Run the installation with: ov --system DIR\n";

int Usage(const char* problem) {
  if (problem != nullptr) std::fprintf(stderr, "ovsetup: %s\n\n", problem);
  std::fputs(kUsage, problem != nullptr ? stderr : stdout);
  return problem != nullptr ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string demo;
  std::string data = OV_DATA_DIR;
  bool force = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return Usage(nullptr);
    if (arg == "--version") {
      std::fputs("ovsetup " OV_VERSION "\n", stdout);
      return 0;
    }
    if (arg == "--force") {
      force = true;
    } else if ((arg == "--demo" || arg == "--data") && i + 1 < argc) {
      (arg == "--demo" ? demo : data) = argv[++i];
    } else {
      return Usage(("unknown or incomplete option: " + arg).c_str());
    }
  }
  if (demo.empty()) return Usage("nothing to do: give --demo DIR");

  const std::string failure = ov::setup::MakeDemoInstallation(demo, data, force);
  if (!failure.empty()) {
    std::fprintf(stderr, "ovsetup: %s\n", failure.c_str());
    return 1;
  }
  std::printf("ovsetup: demo installation made in %s (database %s)\n", demo.c_str(),
              ov::setup::kDemoDatabase);
  return 0;
}
