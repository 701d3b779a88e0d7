// ovdedupe: lists the likely duplicate contacts of a database, best first, and merges a pair.

#include <cstdio>
#include <string>
#include <vector>

#include "dedupe/duplicates.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "store/scoped_file.h"
#include "tools/ov/database_session.h"

namespace ov::dedupe_tool {
namespace {

constexpr char kHelp[] =
    R"HELP(usage: ovdedupe [--system DIR] [--database NAME]
       ovdedupe [--system DIR] [--database NAME] [--user ID] merge KEEP OTHER
       ovdedupe --help | --version

Lists the pairs of likely duplicate contacts of a database, best first, one a
line: the two record numbers and why (same e-mail; same first name, last name
and company, with case, blanks and punctuation ignored; same phone digits).

merge keeps contact KEEP: each of its blank fields takes OTHER's value,
OTHER's activities move to it, both histories record the merge, and OTHER
goes into the trash, from where ovtrash restore takes it back (its activities
stay with KEEP).

  --system DIR      the system directory (default: the current directory)
  --database NAME   the database (default: the first one of VOLUME.SYS)
  --user ID         the user who merges (default NNN)
  --help            this text
  --version         the version

Exit status: 0 when done, 1 when a file could not be opened or the merge was
not done, 2 for a wrong command line.
)HELP";

// Returns the exit status for a wrong command line, so that Run can print and leave in one
// statement; Fail does the same with 1.
int Usage(const std::string& message) {
  std::fprintf(stderr, "ovdedupe: %s (ovdedupe --help tells more)\n", message.c_str());
  return 2;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "ovdedupe: %s\n", message.c_str());
  return 1;
}

// A record number as keys hold it: right-justified in 10 columns when it is digits.
std::string Number(const std::string& text) {
  if (text.size() >= 10 || text.find_first_not_of("0123456789") != std::string::npos) return text;
  // "42" becomes eight blanks and 42. Text of ten or more characters, or with anything but digits,
  // was returned as typed above.
  return std::string(10 - text.size(), ' ') + text;
}

// Undoes the padding of Number for output. A number of blanks only is returned whole, as there is
// no first digit to cut at.
std::string Shown(const std::string& number) {
  const std::size_t at = number.find_first_not_of(' ');
  return at == std::string::npos ? number : number.substr(at);
}

int Run(int argc, char** argv) {
  std::string system = ".", database, user = "NNN";
  std::vector<std::string> operands;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that is the last argument fails this test in its own branch and falls through to
    // the "-" branch, whose message therefore also speaks of a missing value.
    const bool has_value = i + 1 < argc;
    if (arg == "--help") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (arg == "--version") {
      std::printf("ovdedupe %s\n", OV_VERSION);
      return 0;
    } else if (arg == "--system" && has_value) {
      system = argv[++i];
    } else if (arg == "--database" && has_value) {
      database = argv[++i];
    } else if (arg == "--user" && has_value) {
      user = argv[++i];
      if (user.empty() || user.size() > 3) return Usage("a user id has 1 to 3 characters");
    } else if (arg.starts_with("-")) {
      return Usage("unknown option or missing value: " + arg);
    } else {
      // Operands are gathered apart from the options, so options may stand anywhere: `merge 1 2
      // --user ABC` works as well as the order in the help.
      operands.push_back(arg);
    }
  }
  // The command is checked in full before EnterDatabase, so a wrong command line ends without
  // opening the database.
  const bool merge = !operands.empty() && operands[0] == "merge";
  if (merge && operands.size() != 3) return Usage("merge takes two record numbers");
  if (!merge && !operands.empty()) return Usage("unknown command: " + operands[0]);
  if (const std::string failure = launcher::EnterDatabase(system, database, user);
      !failure.empty()) {
    return Fail(failure);
  }
  // Filled in by EnterDatabase, so the directories below are of use only after it has succeeded.
  // It has also made the system directory current, which relative ones among them depend on.
  const Session& s = TheSession();
  // Listing needs no more than read access; only a merge opens the contacts for writing.
  store::ScopedFile p1(s.database_dir + "\\P1.DAT",
                       merge ? store::kOpenNormal : store::kOpenReadOnly);
  if (!p1.ok()) return Fail("cannot open " + s.database_dir + "\\P1.DAT");
  int result = 0;
  if (!merge) {
    for (const dedupe::Pair& pair : dedupe::FindPairs(p1.handle())) {
      std::printf("%-10s %-10s %s\n", Shown(pair.first).c_str(), Shown(pair.second).c_str(),
                  dedupe::ReasonText(pair.reasons).c_str());
    }
  } else {
    // Opened just for the merge, which moves activities from one contact to the other. It lies in
    // the activity directory, which the database's record names separately.
    store::ScopedFile p4(s.activity_dir + "\\P4.DAT", store::kOpenNormal);
    if (!p4.ok()) return Fail("cannot open " + s.activity_dir + "\\P4.DAT");
    const std::string keep = Number(operands[1]), other = Number(operands[2]);
    // Each outcome but kMerged goes through Fail, so it prints its reason on standard error and
    // sets the exit status to 1.
    switch (dedupe::Merge({.p1 = p1.handle(), .p4 = p4.handle()}, keep, other)) {
      case dedupe::MergeResult::kMerged:
        std::printf("%s merged into %s\n", Shown(other).c_str(), Shown(keep).c_str());
        break;
      case dedupe::MergeResult::kNoContact:
        // Shows the operands as typed, not in their padded form.
        result = Fail("no two contacts " + operands[1] + " and " + operands[2]);
        break;
      case dedupe::MergeResult::kInUse:
        result = Fail("a contact is in use; try again later");
        break;
      case dedupe::MergeResult::kFailed:
        result = Fail("a file could not be written");
        break;
    }
  }
  store::ShutDownFiles();
  return result;
}

}  // namespace
}  // namespace ov::dedupe_tool

int main(int argc, char** argv) { return ov::dedupe_tool::Run(argc, argv); }
