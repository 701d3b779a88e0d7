// ovtrash: lists the trash of a database, puts entries back and purges old ones, from the
// shell, as the trash screen does.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "records/volume_kinds.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "store/scoped_file.h"
#include "tools/ov/database_session.h"
#include "trash/trash.h"

namespace ov::trash_tool {
namespace {

// Run reads the whole command line first, so every wrong argument ends with status 2 before a
// database is touched. It then enters the database through launcher::EnterDatabase, and only after
// that calls List, Restore or trash::Purge, since Restore takes its file paths from the session.
// Failures are printed to stderr by Usage or Fail, whose return values travel back through Run as
// the exit status of main.
constexpr char kHelp[] =
    R"HELP(usage: ovtrash [--system DIR] [--database NAME] [--user ID] list
       ovtrash [--system DIR] [--database NAME] [--user ID] restore ENTRY...
       ovtrash [--system DIR] [--database NAME] purge [--older-than DAYS]
       ovtrash --help | --version

The trash of a database keeps every contact deleted (with its activities) and
every activity deleted alone, with who deleted it and when.

  list      the entries, newest first: entry number, when, by whom, the
            contact's number, how many activities, the name
  restore   puts the entries back: a contact with its activities under its own
            number, or a new one when that number has been taken since;
            activities alone onto their contact, which must still be there
  purge     removes the entries for good: every one, or with --older-than
            those deleted more than DAYS days ago

  --system DIR      the system directory (default: the current directory)
  --database NAME   the database (default: the first one of VOLUME.SYS)
  --user ID         the user who restores (default NNN)
  --older-than DAYS purge only what was deleted more than DAYS days ago
  --help            this text
  --version         the version

Exit status: 0 when everything was done, 1 when an entry could not be put
back or a file could not be opened, 2 for a wrong command line.
)HELP";

// Returns 2 so that a caller can report and leave in one statement: return Usage(...).
int Usage(const std::string& message) {
  std::fprintf(stderr, "ovtrash: %s (ovtrash --help tells more)\n", message.c_str());
  return 2;
}

// The status 1 is either returned at once or, in the loop of Restore, kept while the remaining
// entries are tried.
int Fail(const std::string& message) {
  std::fprintf(stderr, "ovtrash: %s\n", message.c_str());
  return 1;
}

// "YYYY-MM-DD HH:MM" of a deletion time.
std::string Shown(const std::string& stamp) {
  // A stamp too short to hold year to minute is shown as it stands; substr would throw on a
  // position past its end.
  if (stamp.size() < 12) return stamp;
  // "20240305142233" becomes "2024-03-05 14:22"; whatever follows the twelfth character is
  // dropped.
  return stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + " " +
         stamp.substr(8, 2) + ":" + stamp.substr(10, 2);
}

// Accepts digits only, so a sign, a blank or an empty text is refused and *value stays untouched.
// The limit of 9 digits keeps the result at 999999999 or less, which fits a 32-bit long: std::stol
// cannot throw here, and Run can cast the days to int.
bool ParseNumber(const std::string& text, long* value) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != text.npos)
    return false;
  *value = std::stol(text);
  return true;
}

// Prints the entries in the order trash::List gives them; an empty trash prints nothing and is a
// success.
int List() {
  std::vector<trash::Entry> entries;
  if (!trash::List(&entries)) return Fail("cannot open the trash");
  for (const trash::Entry& e : entries) {
    // Both texts before the activity count are 10 characters wide, so the columns line up whether
    // or not the entry has a contact.
    std::printf("%6ld  %s  %-3s  %-10s  %s%3d  %s\n", e.number, Shown(e.deleted_at).c_str(),
                e.deleted_by.c_str(), e.contact_number.c_str(),
                e.has_contact ? "contact + " : "          ", e.activities, e.name.c_str());
  }
  return 0;
}

// Opens the files once for all the numbers, then tries each entry in the order given. A file that
// is needed but does not open ends the command before any entry is restored.
int Restore(const std::vector<long>& numbers) {
  store::ScopedFile volume, p1, p2, p4;
  const Session& s = TheSession();
  struct {
    store::ScopedFile* file;
    std::string path;
    bool needed;
  } opens[] = {{&volume, records::kVolumeFileName, true},
               {&p1, s.database_dir + "\\P1.DAT", true},
               {&p2, s.database_dir + "\\P2.DAT", false},
               {&p4, s.activity_dir + "\\P4.DAT", true}};
  for (auto& open : opens) {
    const store::Status status = open.file->Open(open.path, store::kOpenNormal);
    if (!open.file->ok() && open.needed)
      return Fail("cannot open " + open.path + " (status " + std::to_string(status) + ")");
  }
  // P2.DAT may be absent: handle 0 then takes its place, so p2.handle() is not asked of a file
  // that failed to open.
  const records::DatabaseFiles files{.volume = volume.handle(),
                                     .p1 = p1.handle(),
                                     .p2 = p2.ok() ? p2.handle() : store::Handle{0},
                                     .p4 = p4.handle()};
  // Set to 1 by any entry that fails and not reset by a later success. With entries 5 and 7, where
  // 5 does not exist, 7 is still restored and the exit status is 1.
  int result = 0;
  for (const long number : numbers) {
    std::string restored;
    switch (trash::Restore(files, number, &restored)) {
      case trash::RestoreResult::kRestored:
        std::printf("%ld: restored as %s\n", number, restored.c_str());
        break;
      case trash::RestoreResult::kRenumbered:
        std::printf("%ld: its number was taken; restored as %s\n", number, restored.c_str());
        break;
      case trash::RestoreResult::kNoEntry:
        result = Fail(std::to_string(number) + ": no such entry in the trash");
        break;
      case trash::RestoreResult::kNoContact:
        result = Fail(std::to_string(number) +
                      ": the activities' contact is no longer there; restore it first");
        break;
      case trash::RestoreResult::kInUse:
        result = Fail(std::to_string(number) + ": the contact is in use; try again later");
        break;
      case trash::RestoreResult::kFailed:
        result = Fail(std::to_string(number) + ": a file could not be written");
        break;
    }
  }
  return result;
}

int Run(int argc, char** argv) {
  std::string system = ".", database, user = "NNN", command;
  std::vector<std::string> operands;
  // -1 means that --older-than was not given; 0 is a valid number of days, so it cannot serve as
  // the mark.
  int older_than = -1;
  // Options may stand before, between or after the other words: "restore 12 --user ABC 15" gives
  // the command restore with operands 12 and 15. --help and --version act as soon as they are
  // reached, so later arguments go unchecked.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--help") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (arg == "--version") {
      std::printf("ovtrash %s\n", OV_VERSION);
      return 0;
    } else if (arg == "--system" && has_value) {
      system = argv[++i];
    } else if (arg == "--database" && has_value) {
      database = argv[++i];
    } else if (arg == "--user" && has_value) {
      user = argv[++i];
      if (user.empty() || user.size() > 3) return Usage("a user id has 1 to 3 characters");
    } else if (arg == "--older-than" && has_value) {
      long days = 0;
      if (!ParseNumber(argv[++i], &days)) return Usage("--older-than takes a number of days");
      older_than = static_cast<int>(days);
    } else if (arg.starts_with("-")) {
      // An option that takes a value but comes last fails its has_value test and falls through to
      // here, hence the two causes in one message.
      return Usage("unknown option or missing value: " + arg);
    } else if (command.empty()) {
      command = arg;
    } else {
      operands.push_back(arg);
    }
  }
  std::vector<long> entries;
  if (command == "restore") {
    if (operands.empty()) return Usage("restore needs the number of an entry");
    // All operands are converted before any entry is restored, so one bad number stops the command
    // with nothing done.
    for (const std::string& operand : operands) {
      long number = 0;
      if (!ParseNumber(operand, &number)) return Usage("not an entry number: " + operand);
      entries.push_back(number);
    }
  } else if (command != "list" && command != "purge") {
    return Usage(command.empty() ? "a command is needed: list, restore or purge"
                                 : "unknown command: " + command);
  } else if (!operands.empty()) {
    return Usage(command + " takes no operands");
  }
  if (older_than >= 0 && command != "purge") return Usage("--older-than is for purge");

  if (const std::string failure = launcher::EnterDatabase(system, database, user);
      !failure.empty()) {
    return Fail(failure);
  }
  int result = 0;
  if (command == "list") {
    result = List();
  } else if (command == "restore") {
    result = Restore(entries);
  } else {
    // An older_than of -1 is passed on as it is. A negative result means failure, so the count is
    // printed only from 0 up.
    const long purged = trash::Purge(older_than);
    result = purged < 0 ? Fail("cannot purge the trash") : 0;
    if (purged >= 0) std::printf("%ld entries purged\n", purged);
  }
  // Reached after a failed command too, because the branches above keep their status in result
  // instead of returning it.
  store::ShutDownFiles();
  return result;
}

}  // namespace
}  // namespace ov::trash_tool

int main(int argc, char** argv) { return ov::trash_tool::Run(argc, argv); }
