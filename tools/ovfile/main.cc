// ovfile: inspects, checks, edits and copies record files (stat, dump, get, load, check,
// copy, create).

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "ovfile/commands.h"
#include "ovfile/key_option.h"
#include "platform/dos/host_error.h"
#include "platform/dos/regular_file.h"
#include "platform/recman/engine.h"

namespace ov::ovfile {
namespace {

constexpr char kHelp[] = R"HELP(usage: ovfile COMMAND FILE [OPTIONS]
       ovfile --help | --version

Inspects, checks, edits and copies record files. FILE is a host path, such as
data/P1.DAT. The record files of a directory whose SERVER.SYS names a
PostgreSQL server (of every directory without one, when OV_DATABASE_URL names
a server) are kept on that server.

Commands:
  stat FILE
      Record count, record length (for variable-length files the longest record
      stored), fixed length, page size, fixed or variable length, and every key
      with its segments and flags.
  dump FILE [--key N] [--hex]
      Every record in the order of key N (default 0), one line each.
  get FILE KEY [--key N] [--hex]
      The record whose key N (default 0) equals KEY, as dump writes it. KEY is
      written as records are; a shorter KEY is padded to the key's length as
      the file's keys are: with blanks, or with zero bytes when no record has
      the key padded with blanks. Write the padding out (\x00 for a zero byte)
      to look for one form only.
  load FILE [--hex]
      Inserts the records given one per line on standard input, as dump writes
      them, and writes "line N: status S (meaning)" for every line; lines whose
      stored records one failure undid together are written as one line
      "lines N-M: not stored: status S (meaning)". A full disk (status 18) ends
      the load after the line it happened at.
  check FILE
      Checks the file through and through: its storage, its description, its
      record count, and every key against the records. Writes each difference
      found on a line of its own, or "no problems found"; exit status 1 when
      there is any.
  copy FROM TO [--replace]
      Copies the record file FROM into a new file TO, between SQLite files and a
      PostgreSQL server or within either: the same description and records, in
      their order of insertion. Then checks that both hold the same number of
      records in the same order along every key. Copy BTPARMS.SYS as well: the
      programs need its entries.
  create FILE --record-length N --key SPEC [--key SPEC ...] [--page-size N]
              [--variable] [--alternate TABLE] [--replace]
      Creates a record file. Give --key once per key, key 0 first. In a
      directory that has a BTPARMS.SYS the file is entered there, as the
      programs need.

Record text (dump, get, load):
  Bytes 0x20 to 0x7E stand for themselves, except the backslash, written \\;
  every other byte is written \xHH (two hex digits). With --hex every byte is
  two hex digits.

Options of create:
  --record-length N   the fixed length: every record has at least N bytes
  --key SPEC          POS:LEN[:FLAGS][,POS:LEN[:FLAGS]...], one POS:LEN per
                      segment, POS being the byte offset in the record from 0.
                      FLAGS are letters: d duplicates allowed, m modifiable
                      (d and m hold for the whole key), b binary, i integer
                      (little-endian signed, 1, 2, 4 or 8 bytes), a compared
                      through the alternate collating table. Example: 2:10:a
  --page-size N       512 to 4096 in steps of 512 (default 4096), kept with the
                      file
  --variable          records may be longer than the record length, up to
                      65535 bytes
  --alternate TABLE   the collating table for keys with flag a: a file of 256
                      bytes, or of 265 bytes like UPPER.ALT (a 9-byte header,
                      then the table)
  --replace           replace FILE when it exists and is a record file (create
                      refuses otherwise)

Exit status: 0 success; 1 the file could not be used, an operation failed (the
message names the cause) or check found problems; 2 bad arguments.
)HELP";

int Usage(const std::string& message) {
  std::fprintf(stderr, "ovfile: %s (ovfile --help tells more)\n", message.c_str());
  return kExitUsage;
}

bool ParseInt(std::string_view text, int low, int high, int* value) {
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, *value);
  return !text.empty() && error == std::errc() && stop == end && *value >= low && *value <= high;
}

// The 256-byte collating table from a 256-byte file or a 265-byte UPPER.ALT-style file.
bool ReadAlternate(const std::string& path, std::array<std::uint8_t, 256>* table,
                   std::string* error) {
  const std::string what = "the alternate table " + path;
  int fd = dos::OpenRegularFile(path, O_RDONLY);
  if (fd < 0) {
    *error = "cannot read " + what + ": " + dos::OpenErrorText(errno);
    return false;
  }
  // One byte more than the largest table tells a larger file without reading all of it.
  constexpr std::size_t kLargest = 265;
  char bytes[kLargest + 1];
  std::size_t size = 0;
  int read_error = 0;
  while (size < sizeof bytes) {
    ssize_t n = read(fd, bytes + size, sizeof bytes - size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) read_error = errno;
    if (n <= 0) break;
    size += static_cast<std::size_t>(n);
  }
  close(fd);
  if (read_error != 0) {
    *error = "cannot read " + what + ": " + dos::HostErrorText(read_error);
    return false;
  }
  if (size != 256 && size != kLargest) {
    *error = what + " has " + (size > kLargest ? "more than 265" : std::to_string(size)) +
             " bytes, not 256 or 265";
    return false;
  }
  std::copy(bytes + size - 256, bytes + size, table->begin());
  return true;
}

struct Arguments {
  std::vector<std::string> positional;
  int key_number = 0;
  bool hex = false;
  bool replace = false;
  recman::FileSpec spec;
  bool has_record_length = false;
  std::string alternate_path;
};

// Parses the arguments after the command. The options a command takes are in allowed.
bool Parse(int argc, char** argv, const std::vector<std::string_view>& allowed, Arguments* args,
           std::string* error) {
  bool options_ended = false;
  for (int i = 2; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (options_ended || arg.size() < 2 || arg.substr(0, 2) != "--") {
      args->positional.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    if (std::find(allowed.begin(), allowed.end(), arg) == allowed.end()) {
      *error = "unknown option " + std::string(arg) + " for " + argv[1];
      return false;
    }
    if (arg == "--hex") {
      args->hex = true;
    } else if (arg == "--variable") {
      args->spec.variable_length = true;
    } else if (arg == "--replace") {
      args->replace = true;
    } else {
      if (i + 1 >= argc) {
        *error = std::string(arg) + " needs a value";
        return false;
      }
      std::string_view value = argv[++i];
      int number = 0;
      if (arg == "--key" && std::string_view(argv[1]) != "create") {
        if (!ParseInt(value, 0, 1000, &number)) {
          *error = "--key takes a key number, not " + std::string(value);
          return false;
        }
        args->key_number = number;
      } else if (arg == "--key") {
        recman::KeySpec key;
        if (!ParseKeyOption(value, &key, error)) return false;
        args->spec.keys.push_back(key);
      } else if (arg == "--record-length" || arg == "--page-size") {
        if (!ParseInt(value, 1, 65535, &number)) {
          *error = std::string(arg) + " takes a number from 1 to 65535, not " + std::string(value);
          return false;
        }
        if (arg == "--page-size") {
          args->spec.page_size = static_cast<std::uint16_t>(number);
        } else {
          args->spec.record_length = static_cast<std::uint16_t>(number);
          args->has_record_length = true;
        }
      } else if (arg == "--alternate") {
        args->alternate_path = value;
      }
    }
  }
  return true;
}

int Main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h" || (i == 1 && arg == "help")) {
      std::fputs(kHelp, stdout);
      return kExitOk;
    }
    if (arg == "--version") {
      std::printf("ovfile %s\n", OV_VERSION);
      return kExitOk;
    }
  }
  if (argc < 2) return Usage("no command given");
  const std::string_view command = argv[1];
  struct CommandForm {
    std::string_view name;
    std::size_t positional;  // FILE and, for get, KEY
    std::vector<std::string_view> options;
  };
  const CommandForm forms[] = {
      {"stat", 1, {}},
      {"dump", 1, {"--key", "--hex"}},
      {"get", 2, {"--key", "--hex"}},
      {"load", 1, {"--hex"}},
      {"check", 1, {}},
      {"copy", 2, {"--replace"}},
      {"create",
       1,
       {"--record-length", "--page-size", "--variable", "--key", "--alternate", "--replace"}},
  };
  const CommandForm* form = nullptr;
  for (const CommandForm& f : forms) {
    if (f.name == command) form = &f;
  }
  if (form == nullptr) return Usage("unknown command " + std::string(command));
  Arguments args;
  std::string error;
  if (!Parse(argc, argv, form->options, &args, &error)) return Usage(error);
  if (args.positional.size() != form->positional) {
    return Usage(std::string(command) + (command == "copy"       ? " takes FROM and TO"
                                         : form->positional == 2 ? " takes FILE and KEY"
                                                                 : " takes one FILE"));
  }
  const std::string& path = args.positional[0];
  if (command == "stat") return Stat(path);
  if (command == "dump") return Dump(path, args.key_number, args.hex);
  if (command == "get") return Get(path, args.positional[1], args.key_number, args.hex);
  if (command == "load") return Load(path, args.hex, STDIN_FILENO);
  if (command == "check") return Check(path);
  if (command == "copy") return Copy(path, args.positional[1], args.replace);

  if (!args.has_record_length) return Usage("create needs --record-length");
  if (args.spec.keys.empty()) return Usage("create needs at least one --key");
  bool uses_alternate = false;
  for (const recman::KeySpec& key : args.spec.keys) {
    for (const recman::KeySegment& segment : key.segments) {
      uses_alternate |= (segment.flags & recman::kKeyAlternate) != 0;
    }
  }
  if (!args.alternate_path.empty()) {
    if (!ReadAlternate(args.alternate_path, &args.spec.alternate, &error)) return Usage(error);
  } else if (uses_alternate) {
    return Usage("a key with flag a needs --alternate TABLE");
  }
  return Create(path, args.spec, args.replace);
}

}  // namespace
}  // namespace ov::ovfile

int main(int argc, char** argv) { return ov::ovfile::Main(argc, argv); }
