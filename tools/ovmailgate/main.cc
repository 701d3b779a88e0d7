// ovmailgate: the e-mail gateway. Sends the e-mail that the programs leave in the gateway
// logs of a directory through a sendmail-compatible command.

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "ovmailgate/gateway.h"

namespace {

constexpr char kDefaultCommand[] = "/usr/sbin/sendmail -t -i";

constexpr char kHelp[] =
    R"HELP(usage: ovmailgate [--dry-run] [--sendmail COMMAND] [--from ADDRESS] [DIRECTORY]
       ovmailgate --help | --version

Sends the e-mail written by the programs: every entry of the gateway logs
EMAIL*.LOG of DIRECTORY (default the current directory) goes out once as a
plain-text mail, with the entry's subject, its message lines, the text of its
message file and its recipients, through a sendmail-compatible command that
reads the recipients from the mail's headers.

Entries are taken out of a log under the lock the programs use while they
write it, and every step is recorded beside the log (EMAILxxx.GWS, .GWJ):
no entry is lost and none is sent twice. A run stopped at any moment, killed
included, leaves the mail it was sending to the sender process that started
the command; the sender finishes it and removes its message file, and the
next run waits for the sender, then sends the rest. Only when the sender dies
too while the command runs (killed with the run, or the machine stops) can no
run know whether that mail went: the next run sets the entry aside in
EMAILxxx.BAD as "may have gone out", keeping its message file, rather than
risk a second copy. Such an entry went out once or not at all; ask its
recipients before sending it again.

An entry that cannot be sent as it is (malformed, no usable address, no
message file, a message file outside DIRECTORY) is reported and set aside in
EMAILxxx.BAD; an entry whose message file is still being written waits, with
the entries after it, for the next run. A sent entry's message file is
removed.

  --dry-run            show what a run would send, set aside or leave for the
                       next run; change nothing
  --sendmail COMMAND   the command and its arguments, split at blanks and run
                       without a shell (default: the variable OV_SENDMAIL, else
                       "/usr/sbin/sendmail -t -i")
  --from ADDRESS       the From header (default: the variable OV_MAIL_FROM; none
                       lets the command choose)
  --help               this text
  --version            the version

Exit status: 0 when everything went, 1 when an entry was set aside or not sent
or DIRECTORY cannot be read (a missing directory, a file), 2 for a wrong
command line.
)HELP";

int Usage(const std::string& message) {
  std::fprintf(stderr, "ovmailgate: %s (ovmailgate --help tells more)\n", message.c_str());
  return 2;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

}  // namespace

int main(int argc, char** argv) {
  ov::mailgate::GatewayOptions options;
  const char* command = std::getenv("OV_SENDMAIL");
  std::string command_text = command != nullptr && *command != 0 ? command : kDefaultCommand;
  if (const char* from = std::getenv("OV_MAIL_FROM")) options.from = from;
  bool have_directory = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("ovmailgate %s\n", OV_VERSION);
      return 0;
    }
    if (arg == "--dry-run") {
      options.dry_run = true;
    } else if (arg == "--sendmail" || arg == "--from") {
      if (i + 1 == argc) return Usage(std::string(arg) + " needs a value");
      (arg == "--sendmail" ? command_text : options.from) = argv[++i];
    } else if (arg.starts_with("-")) {
      return Usage("unknown option " + std::string(arg));
    } else if (have_directory) {
      return Usage("one directory only");
    } else {
      options.directory = arg;
      have_directory = true;
    }
  }
  options.command = Words(command_text);
  if (options.command.empty()) return Usage("the sendmail command is empty");
  return ov::mailgate::RunGateway(options, stdout, stderr);
}
