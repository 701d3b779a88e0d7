// ovsetup: builds a system directory from the installation data.
//
//   ovsetup --demo DIR [--force] [--data DIR]
//   ovsetup --generate N DIR [--force] [--data DIR]
//   ovsetup --write-back DIR DATA

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/own_directory.h"
#include "tools/ovsetup/installation.h"

namespace {

constexpr char kUsage[] =
    "usage: ovsetup --demo DIR [--force] [--data DATA]\n"
    "       ovsetup --generate N DIR [--force] [--data DATA]\n"
    "       ovsetup --empty DIR [--force] [--data DATA]\n"
    "       ovsetup --write-back DIR DATA\n"
    "       ovsetup --help | --version\n"
    "\n"
    "  --demo DIR   make a demo installation in DIR (created when missing): the system\n"
    "               files (UPPER.ALT, BTPARMS.SYS, PARM.SYS, CODES.SYS, VOLUME.SYS,\n"
    "               CONTROL.SYS, EMAIL.SYS, MESSAGES.SYS, HELP.SYS, printer.drv) and\n"
    "               the database SALES in DIR/SALES: 200 contacts of 40\n"
    "               companies with 600 activities\n"
    "  --generate N DIR  the same installation with N generated contacts, N/5 companies\n"
    "               and 3N activities\n"
    "  --empty DIR  the same installation with no contacts, companies or activities\n"
    "  --write-back DIR DATA  write the installation data of the installation in DIR\n"
    "               back out as text into DATA, which --data then takes\n"
    "  --force      replace an installation that DIR already holds\n"
    "  --data DATA  the installation data (messages.txt, help/, OV3.MAC, codes.txt,\n"
    "               lists.txt, printer.txt, parm.txt, email.txt, screens/,\n"
    "               dictionary/); default\n"
    "               ../share/ov beside ovsetup's executable when it holds them (an\n"
    "               installed ovsetup), else the data of the source tree it was built\n"
    "               from\n"
    "  --help       this text\n"
    "  --version    the name and version of ovsetup\n"
    "\n"
    "Run the installation with: ov --system DIR\n";

int Usage(const std::string& problem) {
  std::fprintf(stderr, "ovsetup: %s (ovsetup --help tells more)\n", problem.c_str());
  return 2;
}

// The installed data beside the executable (bin/../share/ov), else the source tree's.
std::string DefaultData() {
  const std::string own = ov::OwnDirectory();
  if (own.empty()) return OV_DATA_DIR;
  const std::filesystem::path installed =
      (std::filesystem::path(own) / ".." / "share" / "ov").lexically_normal();
  std::error_code error;
  return std::filesystem::is_regular_file(installed / "messages.txt", error) ? installed.string()
                                                                             : OV_DATA_DIR;
}

}  // namespace

int main(int argc, char** argv) {
  std::string demo;
  std::string data;
  bool force = false;
  long contacts = ov::setup::kDemoContacts;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::fputs("ovsetup " OV_VERSION "\n", stdout);
      return 0;
    }
    if (arg == "--force") {
      force = true;
    } else if (arg == "--write-back" && i + 2 < argc) {
      const std::string failure = ov::setup::WriteBackInstallation(argv[i + 1], argv[i + 2]);
      if (!failure.empty()) {
        std::fprintf(stderr, "ovsetup: %s\n", failure.c_str());
        return 1;
      }
      std::printf("ovsetup: installation data of %s written to %s\n", argv[i + 1], argv[i + 2]);
      return 0;
    } else if (arg == "--generate" && i + 2 < argc) {
      char* end = nullptr;
      contacts = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || contacts < 1 || contacts > 10000000) {
        return Usage("--generate takes a number of contacts from 1 to 10000000, not " +
                     std::string(argv[i]));
      }
      demo = argv[++i];
    } else if (arg == "--empty" && i + 1 < argc) {
      contacts = 0;
      demo = argv[++i];
    } else if ((arg == "--demo" || arg == "--data") && i + 1 < argc) {
      (arg == "--demo" ? demo : data) = argv[++i];
    } else {
      return Usage("unknown or incomplete option: " + arg);
    }
  }
  if (demo.empty()) return Usage("nothing to do: give --demo DIR or --generate N DIR");

  if (data.empty()) data = DefaultData();
  const std::string failure = ov::setup::MakeDemoInstallation(demo, data, force, contacts);
  if (!failure.empty()) {
    std::fprintf(stderr, "ovsetup: %s\n", failure.c_str());
    return 1;
  }
  std::printf("ovsetup: demo installation made in %s (database %s, %ld contacts) from %s\n",
              demo.c_str(), ov::setup::kDemoDatabase, contacts, data.c_str());
  return 0;
}
