// ovquery: the address query of mail clients (mutt's and neomutt's query_command, aerc's
// address-book-cmd) over the contacts of a database.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ovquery/address_query.h"
#include "platform/dos/path_text.h"
#include "records/volume_records.h"
#include "store/record_manager.h"
#include "tools/ov/comm_builder.h"

namespace {

// The field range and exit statuses given here are written out by hand, so they have to change
// together with the option check, Usage, Fail and the end of main.
constexpr char kHelp[] =
    R"HELP(usage: ovquery --system DIR [--database NAME] [--field N] TEXT
       ovquery --help | --version

Lists the contacts whose first and last name, company name or e-mail address
contains TEXT, without regard to case, as a mail client's address query
reads them: a first line saying how many, then one line a contact,

  address<TAB>name<TAB>company

Only contacts with an e-mail address are listed. For mutt:

  set query_command = "ovquery --system /srv/ov '%s'"

  --system DIR     the system directory (VOLUME.SYS)
  --database NAME  the database; default: the first of VOLUME.SYS
  --field N        the dictionary field (21 up) of the e-mail address; default:
                   the first text field whose name holds "mail"
  --help           this text
  --version        the version

Exit status: 0 when a contact matched, 1 when none did or the database cannot
be read, 2 for a wrong command line.
)HELP";

// Messages go to stderr because stdout carries the lines the mail client parses. The result is the
// exit status for main to return.
int Usage(const std::string& message) {
  std::fprintf(stderr, "ovquery: %s (ovquery --help tells more)\n", message.c_str());
  return 2;
}

// Shares exit status 1 with a search that found nothing; the message on stderr tells the two
// apart.
int Fail(const std::string& message) {
  std::fprintf(stderr, "ovquery: %s\n", message.c_str());
  return 1;
}

}  // namespace

// Reads the arguments, enters the system directory, looks up the database entry and loads its
// contact dictionary, then settles the e-mail field and runs the search. Each step needs the
// result of the one before, and the first failure ends the program. Matches are printed only after
// the whole search succeeded, so a read error leaves no partial list on stdout.
int main(int argc, char** argv) {
  std::string system, database, text;
  int field = 0;
  // Kept apart from text so that an empty argument still counts as a given text.
  bool have_text = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("ovquery %s\n", OV_VERSION);
      return 0;
    }
    if (arg == "--system" || arg == "--database" || arg == "--field") {
      // The next argument is taken as the value whatever it looks like, even when it begins with
      // "--".
      if (i + 1 == argc) return Usage(std::string(arg) + " needs a value");
      const std::string value = argv[++i];
      if (arg == "--system") {
        system = value;
      } else if (arg == "--database") {
        database = value;
      } else {
        char* end = nullptr;
        const long n = std::strtol(value.c_str(), &end, 10);
        // The test of *end refuses trailing characters as in "21x". An empty value parses as 0 and
        // a huge one as the limit of long, and the range test refuses both.
        if (*end != 0 || n < ov::records::kFirstOwnField || n >= ov::records::kMaxFieldEntries) {
          return Usage("--field takes a field number from 21 to 199");
        }
        field = static_cast<int>(n);
      }
    } else if (arg.starts_with("-") && arg != "-") {
      // A lone "-" does not get here; it is taken as the text to look for.
      return Usage("unknown option " + std::string(arg));
    } else if (have_text) {
      return Usage("one text only");
    } else {
      text = arg;
      have_text = true;
    }
  }
  if (system.empty()) return Usage("--system DIR is needed");
  if (!have_text) return Usage("the text to look for is needed");
  // From here on relative paths start at the system directory, while a relative DIR itself is
  // resolved from the caller's directory.
  if (chdir(system.c_str()) != 0) {
    return Fail("cannot change to " + system + ": " + std::strerror(errno));
  }
  (void)ov::store::Initialise();
  ov::launcher::DatabaseEntry entry;
  if (std::string failure = ov::launcher::ReadDatabase(database, &entry); !failure.empty()) {
    return Fail(failure);
  }
  std::string dir =
      ov::layout::GetText(entry.record, ov::records::DatabaseField("database directory"));
  // The directory is padded with blanks in the record, and they would otherwise become part of the
  // path.
  dir.erase(dir.find_last_not_of(' ') + 1);
  ov::records::DictionaryBlock dictionary{};
  if (!ov::records::ReadFieldDictionaryAt(
          ov::dos::JoinPath(dir, ov::records::kContactDictionaryFile), false, &dictionary)) {
    return Fail("cannot read the contact dictionary of " + dir);
  }
  ov::records::ExtendDictionary(dictionary, true);
  if (field == 0) field = ov::query::EmailField(dictionary);
  // The option check knew only the general maximum, so the number is tested again against the
  // fields this dictionary really has. A 0 here means that EmailField found none either.
  if (field == 0 || field >= ov::records::FieldCount(dictionary)) {
    return Fail("the database has no e-mail field: --field names it");
  }
  std::vector<ov::query::Match> matches;
  std::string problem;
  if (!ov::query::FindAddresses(dir, dictionary, field, text, &matches, &problem)) {
    return Fail(problem);
  }
  (void)ov::store::CloseAll();
  // Mutt treats the first line of the answer as a message and not as a contact, so it is printed
  // even for 0 matches.
  std::printf("ovquery: %zu matching contact%s\n", matches.size(), matches.size() == 1 ? "" : "s");
  for (const ov::query::Match& m : matches) {
    std::printf("%s\t%s\t%s\n", m.address.c_str(), m.name.c_str(), m.company.c_str());
  }
  return matches.empty() ? 1 : 0;
}
