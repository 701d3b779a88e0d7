// ovimport: takes an import back by its journal.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "import/import_journal.h"
#include "store/record_manager.h"

namespace {

// Takes one journal path from the command line, reads the journal to learn which directory to work
// in, moves there and has the import undone, with the report on stdout. The exit status is 0 on
// success, 1 when reading the journal, changing directory or the undo fails, and 2 for a wrong
// command line. The record store is initialised only after the directory change and closed before
// the outcome is printed.
constexpr char kHelp[] = R"HELP(usage: ovimport --undo JOURNAL
       ovimport --help | --version

Takes back the import whose journal is JOURNAL (a file IMPmmddN.JNL that the
IMPORT step of a task writes into the database directory): the contacts,
companies, activities and codes it added are deleted, and those it changed get
their records back as they were before it. A record changed again since the
import is left as it is and counted. A journal taken back once is marked so,
and taking it back again changes nothing.

Options:
  --undo JOURNAL   take back the import of JOURNAL
  --help           this text
  --version        the version
)HELP";

int Usage(const std::string& message) {
  std::fprintf(stderr, "ovimport: %s (ovimport --help tells more)\n", message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string journal;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("ovimport %s\n", OV_VERSION);
      return 0;
    }
    if (arg == "--undo") {
      if (i + 1 == argc) return Usage("--undo needs a journal");
      // A repeated --undo replaces the earlier path, so just the last journal given is taken back.
      journal = argv[++i];
    } else {
      return Usage("unknown argument " + std::string(arg));
    }
  }
  if (journal.empty()) return Usage("nothing to do: give --undo JOURNAL");
  std::error_code error;
  // UndoJournal gets this path after the chdir below, when a relative one would be resolved
  // against the system directory instead of the caller's.
  journal = std::filesystem::absolute(journal, error).string();
  // The record files are opened from the system directory the import ran in, as the
  // programs open them there.
  ov::import::JournalContents contents;
  if (std::string why = ov::import::ReadJournal(journal, &contents); !why.empty()) {
    std::fprintf(stderr, "ovimport: %s\n", why.c_str());
    return 1;
  }
  // Entry 0 holds the system directory; without it the working directory stays as the caller set
  // it.
  if (const auto system = contents.files.find(0); system != contents.files.end()) {
    if (::chdir(system->second.c_str()) != 0) {
      std::fprintf(stderr, "ovimport: %s: %s\n", system->second.c_str(), std::strerror(errno));
      return 1;
    }
  }
  (void)ov::store::Initialise();
  std::string report;
  const std::string why = ov::import::UndoJournal(journal, &report);
  (void)ov::store::CloseAll();
  if (!why.empty()) {
    std::fprintf(stderr, "ovimport: %s\n", why.c_str());
    return 1;
  }
  std::fputs(report.c_str(), stdout);
  return 0;
}
