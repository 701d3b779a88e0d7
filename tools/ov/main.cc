// ov: the menu program's stand-in. Writes the comm file for a system directory, database,
// user and task, runs a program of the system in the system directory and passes its exit
// code on.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/executor.h"
#include "platform/dos/path.h"
#include "platform/dos/regular_file.h"
#include "platform/own_directory.h"
#include "program/comm_file.h"
#include "records/volume_records.h"
#include "store/record_manager.h"
#include "tools/ov/comm_builder.h"
#include "tools/ov/pending_keys.h"
#include "tools/ov/program_path.h"

namespace {

namespace fs = std::filesystem;
using namespace ov::launcher;

constexpr char kUsage[] =
    "usage: ov [OPTIONS] [PROGRAM] [-- ARGUMENT...]\n"
    "\n"
    "Writes the comm file for a run and starts PROGRAM (default ovmain) in the system\n"
    "directory with the ARGUMENTs and the comm file's path as its arguments; ends with the\n"
    "program's exit code.\n"
    "\n"
    "  --system DIR     the system directory (VOLUME.SYS, PARM.SYS, ...); default: the\n"
    "                   current directory when it holds one, else $OV_SYSTEM, else\n"
    "                   ${XDG_DATA_HOME:-~/.local/share}/ov, which a first run offers\n"
    "                   to make (E an empty installation, D the demo)\n"
    "  --database NAME  the database (a VOLUME.SYS database record); default: the first\n"
    "  --user ID        the user's 1-3 character code (upper-cased); default NNN, anonymous\n"
    "  --group C        the user's group character; default none\n"
    "  --level N        the access level; default 15 (reads and changes everything)\n"
    "  --owner-checks on|off\n"
    "                   whether the access level limits what the user sees and changes;\n"
    "                   default: as the last run left it (first run: off)\n"
    "  --users N        1 for one workstation, more when several share the database; default 1\n"
    "  --task ID        the task to run (up to 10 characters); default DAILY, the\n"
    "                   everyday task of the contact screen\n"
    "  --keys TEXT      keys to type at the start, in the macro-file key syntax:\n"
    "                   abc<ENTER><F10>, <WAIT 2>, <VFLD>, <CTRLEND> ...; default: the\n"
    "                   keys the last run of the comm file left untyped\n"
    "  --colours blue|plain\n"
    "                   blue: white and cyan on blue; plain: grey and white on black;\n"
    "                   default: as the last run left them (first run: blue)\n"
    "  --modem-init TEXT, --modem-init2 TEXT\n"
    "                   the commands that set up the dialler's modem (up to 45 characters\n"
    "                   each; \"\" for none); default: as the last run left them (first run:\n"
    "                   AT and none); a new one is sent before the next dial\n"
    "  --comm FILE      use FILE as the comm file of this run instead of the user's own\n"
    "                   (a new file, or a comm file of 2752 bytes whose settings are taken\n"
    "                   over; anything else is refused), and remove it afterwards\n"
    "  --keep-comm      keep the FILE of --comm after the run\n"
    "  --help           this text\n"
    "  --version        the name and version of ov\n"
    "\n"
    "Without --comm the comm file is DIR/OVCOMM.<user>: the settings a run writes back\n"
    "(colours, preferences, the printer in use) are there for the user's next run.\n"
    "\n"
    "PROGRAM is found beside ov's own executable, then where a build tree puts it\n"
    "(../../src/startup/ovmain, ../../src/utilities/NAME/NAME from ov's directory), then on\n"
    "the PATH; a name with a \"/\" is taken as a path. The ovkeep programs get no comm file.\n";

constexpr char kCommPrefix[] = "OVCOMM.";
constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;
constexpr std::size_t kTaskIdWidth = 10;
constexpr std::size_t kUserIdWidth = 3;
constexpr std::size_t kModemCommandWidth = ov::program::CommFileField("modem set-up 1").width;
constexpr char kDefaultTask[] = "DAILY";

struct Options {
  std::string system = ".";
  bool system_given = false;
  std::string comm;
  bool keep_comm = false;
  bool version = false;
  std::string program = "ovmain";
  std::vector<std::string> program_args;  // those after "--"
  LaunchSettings launch;

  Options() { launch.task_id = kDefaultTask; }
};

int Fail(const std::string& problem, int code = kExitFailure) {
  std::fprintf(stderr, "ov: %s%s\n", problem.c_str(),
               code == kExitUsage ? " (ov --help tells more)" : "");
  return code;
}

bool ParseInt(const std::string& text, int low, int high, int* value) {
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || n < low || n > high) return false;
  *value = static_cast<int>(n);
  return true;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool IsCode(const std::string& text, std::size_t width) {
  if (text.empty() || text.size() > width) return false;
  for (char c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  }
  return true;
}

// A modem set-up command as the comm file holds it: printable ASCII, at most its width.
bool IsModemCommand(const std::string& text) {
  if (text.size() > kModemCommandWidth) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

// Parses the command line; "" or what is wrong.
std::string Parse(int argc, char** argv, Options* o, bool* help) {
  LaunchSettings& l = o->launch;
  bool program_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h" || arg == "--version") {
      *help = true;
      o->version = arg == "--version";
      return "";
    }
    if (arg == "--keep-comm") {
      o->keep_comm = true;
      continue;
    }
    if (arg == "--") {
      o->program_args.assign(argv + i + 1, argv + argc);
      break;
    }
    // Whatever begins with "-" is an option: no program of the system is named so.
    if (arg.empty() || arg[0] != '-') {
      if (program_given) return "more than one program: " + arg;
      o->program = arg;
      program_given = true;
      continue;
    }
    static const std::set<std::string> kValueOptions = {
        "--system",       "--database", "--user",       "--group",      "--level",
        "--owner-checks", "--users",    "--task",       "--keys",       "--colours",
        "--colors",       "--comm",     "--modem-init", "--modem-init2"};
    if (kValueOptions.count(arg) == 0) return "unknown option " + arg;
    if (i + 1 >= argc) return arg + " needs a value";
    const std::string value = argv[++i];
    if (arg == "--system") {
      o->system = value;
      o->system_given = true;
    } else if (arg == "--database") {
      if (value.empty() || value.size() > 10) return "a database name has 1-10 characters";
      l.database = value;
    } else if (arg == "--user") {
      if (!IsCode(value, kUserIdWidth)) return "a user id has 1-3 letters or digits: " + value;
      l.user_id = Upper(value);
    } else if (arg == "--group") {
      if (value.size() > 1) return "a group is one character: " + value;
      l.user_group = value.empty() ? ' ' : Upper(value)[0];
    } else if (arg == "--level") {
      if (!ParseInt(value, -32768, 32767, &l.access_level)) return "not a level: " + value;
    } else if (arg == "--owner-checks") {
      if (value != "on" && value != "off") return "--owner-checks takes on or off";
      l.owner_checks = value == "on";
    } else if (arg == "--users") {
      if (!ParseInt(value, 1, 32767, &l.users)) return "not a number of users: " + value;
    } else if (arg == "--task") {
      if (value.size() > kTaskIdWidth) return "a task id has at most 10 characters";
      l.task_id = value;
    } else if (arg == "--keys") {
      std::string problem = ParsePendingKeys(value, &l.keys.emplace());
      if (!problem.empty()) return "--keys: " + problem;
    } else if (arg == "--modem-init" || arg == "--modem-init2") {
      if (!IsModemCommand(value)) {
        return arg + " takes up to " + std::to_string(kModemCommandWidth) +
               " printable characters: " + value;
      }
      (arg == "--modem-init" ? l.modem_setup1 : l.modem_setup2) = value;
    } else if (arg == "--colours" || arg == "--colors") {
      if (value != "blue" && value != "plain") return "--colours takes blue or plain";
      l.colours = value == "blue" ? BlueColours() : PlainColours();
    } else {
      o->comm = value;
    }
  }
  return "";
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The database's directories that do not exist; "" when all do.
std::string MissingDirectories(const DatabaseEntry& database) {
  using namespace ov::program;
  std::string missing;
  for (const ov::layout::Field& field : {ov::records::DatabaseField("database directory"),
                                         ov::records::DatabaseField("activity directory"),
                                         ov::records::DatabaseField("definitions directory")}) {
    std::string dir = ov::layout::GetText(database.record, field);
    dir.erase(dir.find_last_not_of(' ') + 1);
    if (!dir.empty() && !IsDirectory(ov::dos::HostPath(dir)) &&
        missing.find(dir) == std::string::npos) {
      missing += (missing.empty() ? "" : ", ") + dir;
    }
  }
  return missing;
}

// Runs the program and returns its exit code (128 + the signal when a signal ended it).
// Ctrl-C belongs to the program while it runs.
int Run(const std::string& program, const std::vector<std::string>& args) {
  ov::dos::ChildSpec spec{.argv = {program}};
  spec.argv.insert(spec.argv.end(), args.begin(), args.end());
  int status = kExitFailure;
  if (const int result = ov::dos::RunChild(spec, &status); result != ov::dos::kStarted) {
    std::fprintf(stderr, "ov: cannot start %s: %s\n", program.c_str(),
                 ov::dos::StartErrorText(result).c_str());
    return kExitFailure;
  }
  return status;
}

// The user's own system directory: $OV_SYSTEM, else ${XDG_DATA_HOME:-~/.local/share}/ov.
std::string OwnSystem() {
  if (const char* system = std::getenv("OV_SYSTEM"); system != nullptr && *system != '\0')
    return system;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data != '\0')
    return (fs::path(data) / "ov").string();
  const char* home = std::getenv("HOME");
  return (fs::path(home != nullptr ? home : "/") / ".local" / "share" / "ov").string();
}

// The first character of the answer on standard input: in a terminal the first of a line,
// headless the next key typed (the rest is left for the program).
char ReadAnswer() {
  char c = 0;
  if (isatty(0)) {
    std::string line;
    for (char k; read(0, &k, 1) == 1 && k != '\n';) line += k;
    const std::size_t at = line.find_first_not_of(" \t");
    return at == std::string::npos ? 0 : line[at];
  }
  while (read(0, &c, 1) == 1) {
    if (c != ' ' && c != '\n' && c != '\r') return c;
  }
  return 0;
}

// With no --system and no installation in the current directory the user's own one is
// taken; when it has none either, the user is asked whether to make one there. "" or what
// went wrong.
std::string ChooseSystem(Options* o) {
  if (o->system_given || Exists(ov::dos::HostPath(ov::records::kVolumeFileName))) return "";
  o->system = OwnSystem();
  if (Exists((fs::path(o->system) / ov::records::kVolumeFileName).string())) return "";
  std::fprintf(stderr,
               "ov: no installation here nor in %s.\n"
               "Make one there? E an empty one, D the demo, anything else: no\n",
               o->system.c_str());
  const char answer = static_cast<char>(std::toupper(static_cast<unsigned char>(ReadAnswer())));
  if (answer != 'E' && answer != 'D') {
    return "no installation: give --system DIR, or make one with ovsetup --demo DIR";
  }
  const std::string ovsetup = FindProgram(ProgramCandidates(
      "ovsetup", ov::OwnDirectory(), std::getenv("PATH") ? std::getenv("PATH") : ""));
  if (ovsetup.empty()) return "cannot find the program ovsetup";
  std::error_code error;
  fs::create_directories(fs::path(o->system).parent_path(), error);
  // Its report goes where ov's messages go, never into a headless run's screen dumps.
  ov::dos::ChildSpec spec{.argv = {ovsetup, answer == 'E' ? "--empty" : "--demo", o->system},
                          .output = 2};
  int status = kExitFailure;
  if (ov::dos::RunChild(spec, &status) != ov::dos::kStarted || status != 0) {
    return "ovsetup could not make the installation in " + o->system;
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  bool help = false;
  const std::string problem = Parse(argc, argv, &o, &help);
  if (help) {
    std::fputs(o.version ? "ov " OV_VERSION "\n" : kUsage, stdout);
    return 0;
  }
  if (!problem.empty()) return Fail(problem, kExitUsage);
  if (const std::string failure = ChooseSystem(&o); !failure.empty()) return Fail(failure);

  if (!IsDirectory(o.system)) {
    return Fail("the system directory " + o.system +
                (Exists(o.system) ? " is not a directory" : " does not exist"));
  }
  const std::string system = fs::absolute(o.system).lexically_normal().string();
  const bool own_comm = o.comm.empty();
  const std::string comm = own_comm ? (fs::path(system) / (kCommPrefix + o.launch.user_id)).string()
                                    : fs::absolute(o.comm).string();

  const std::string program = FindProgram(ProgramCandidates(
      o.program, ov::OwnDirectory(), std::getenv("PATH") ? std::getenv("PATH") : ""));
  if (program.empty()) return Fail("cannot find the program " + o.program);

  if (chdir(system.c_str()) != 0) {
    return Fail("cannot change to " + system + ": " + std::strerror(errno));
  }
  const std::string volume = ov::dos::HostPath(ov::records::kVolumeFileName);
  // A system directory on a database server keeps VOLUME.SYS there: reading it tells.
  const bool on_server = &ov::store::EngineFor(volume) != &ov::recman::SqliteEngine();
  if (!on_server && !Exists(volume)) {
    return Fail(system + " is not a system directory: it has no VOLUME.SYS (ovsetup --demo " +
                o.system + " makes one)");
  }
  if (const int error = on_server ? 0 : ov::dos::CheckRegularFile(volume); error != 0) {
    return Fail(system + "/" + volume + " " + ov::dos::OpenErrorText(error));
  }
  (void)ov::store::Initialise();
  DatabaseEntry database;
  std::string failure = ReadDatabase(o.launch.database, &database);
  (void)ov::store::CloseAll();
  if (!failure.empty()) return Fail(failure);
  if (std::string missing = MissingDirectories(database); !missing.empty()) {
    return Fail("the database " + database.name + " names directories that do not exist in " +
                system + ": " + missing);
  }

  std::vector<ov::Byte> previous;
  if (std::string refused = ReadCommFile(comm, own_comm, &previous); !refused.empty()) {
    return Fail(refused);
  }
  if (!WriteCommFile(comm, BuildCommFile(database, o.launch, previous))) {
    return Fail("cannot write the comm file " + comm + ": " + ov::dos::OpenErrorText(errno));
  }

  std::vector<std::string> args = o.program_args;
  if (fs::path(program).filename().string().rfind("ovkeep", 0) != 0) args.push_back(comm);
  const int code = Run(program, args);
  if (!own_comm && !o.keep_comm) std::remove(comm.c_str());
  return code;
}
