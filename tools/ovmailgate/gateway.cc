#include "ovmailgate/gateway.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>

#include "external/file_locks.h"
#include "ovmailgate/log_entry.h"
#include "ovmailgate/mail_text.h"
#include "ovmailgate/spool.h"
#include "platform/dos/executor.h"
#include "platform/dos/path.h"
#include "platform/dos/regular_file.h"

namespace ov::mailgate {

namespace fs = std::filesystem;

namespace {

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// The logs of a directory: every EMAIL*.LOG (any case), and the log of every spool whose log
// is gone, so that what a spool holds still goes. "" in *problem, or why the directory cannot
// be read.
std::vector<std::string> LogsOf(const std::string& directory, std::string* problem) {
  std::vector<std::string> logs;
  std::error_code error;
  if (!fs::is_directory(directory, error)) {
    *problem = fs::exists(directory, error) ? "is not a directory" : "no such directory";
    return logs;
  }
  fs::directory_iterator items(directory, error);
  if (error) *problem = error.message();
  for (const auto& item : items) {
    const std::string path = item.path().string();
    const std::string name = Upper(item.path().filename().string());
    if (!item.is_regular_file(error) || !name.starts_with("EMAIL")) continue;
    if (name.ends_with(".LOG")) {
      logs.push_back(path);
    } else if (item.path().extension() == ".GWS") {
      const std::string log = path.substr(0, path.size() - 4) + ".LOG";
      if (!fs::exists(log, error)) logs.push_back(log);
    }
  }
  std::sort(logs.begin(), logs.end());
  return logs;
}

std::string Addresses(const Entry& entry) {
  std::string list;
  for (const Recipient& r : entry.recipients) list += (list.empty() ? "" : ", ") + r.address;
  return list;
}

// FNV-1a: a stable id for an entry's Message-ID.
std::string EntryId(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  char id[32];
  std::snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(hash));
  return id;
}

std::string HostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == 0) return "localhost";
  return name;
}

// The message file of an entry, read when it is a regular file in the log's own directory.
// *busy when the program still writes it.
std::string ReadMessageFile(const Entry& entry, const std::string& log, std::string* text,
                            bool* busy) {
  *busy = false;
  const fs::path path = dos::HostPath(entry.file);
  std::error_code error;
  const fs::path dir = fs::canonical(fs::path(log).parent_path(), error);
  const fs::path file_dir = fs::canonical(fs::absolute(path).parent_path(), error);
  if (error || dir != file_dir)
    return "the message file " + entry.file + " is not in the log's directory";
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 || !fs::is_regular_file(path, error)) {
    if (fd >= 0) close(fd);
    return "the message file " + entry.file + " cannot be read";
  }
  *busy = external::WriteLockedElsewhere(fd);
  close(fd);
  if (!*busy) *text = ReadWhole(path);
  return "";
}

// What a run does with an entry of a log or of its spool. A dry run and a real run decide
// through this one function, so that what the one shows is what the other does.
struct Decision {
  enum Kind { kSkip, kSend, kSetAside, kWait } kind = kSkip;
  std::string why;      // kSetAside, kWait: the reason
  Entry entry;          // kSend, kWait
  std::string message;  // kSend: the message file's text
};

// The decision for an entry's text, given the journal's last letter for it (0 for none, and
// for an entry still in the log).
Decision Decide(const std::string& text, char letter, const std::string& log) {
  Decision d;
  if (letter == 'E' || letter == 'X') return d;
  if (letter == 'B') {
    d.kind = Decision::kSetAside;
    d.why = "it was being sent when a run was stopped and may have gone out";
    return d;
  }
  d.why = ParseEntry(text, &d.entry);
  bool busy = false;
  if (d.why.empty()) d.why = ReadMessageFile(d.entry, log, &d.message, &busy);
  if (!d.why.empty()) {
    d.kind = Decision::kSetAside;
  } else if (busy) {
    d.kind = Decision::kWait;
    d.why = d.entry.file + " is still being written";
  } else {
    d.kind = Decision::kSend;
  }
  return d;
}

// Sends one mail through the command from a sender process of its own, which writes the "B"
// line before the command starts and, when it has ended, removes the sent mail's message file
// and writes the "E" line, or writes the "F" line. A gateway killed meanwhile leaves the
// sender to finish (it keeps the journal locked until then). The file goes before the "E"
// line: once it is gone the programs may give its name to a new message file, which nothing
// may remove on the strength of an old entry. True when the command took the mail (exit
// status 0).
bool Send(const std::vector<std::string>& command, const std::string& mail,
          const std::string& message_file, int journal, std::size_t offset, std::string* why) {
  const pid_t sender = fork();
  if (sender < 0) {
    *why = "cannot start a sender";
    return false;
  }
  if (sender == 0) {
    const std::string at = std::to_string(offset);
    if (!AppendDurably(journal, "B " + at + "\n")) _exit(1);
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) _exit(1);
    ov::dos::Child child;
    const int started = child.Start({.argv = command, .search_path = true, .input = pipe_fds[0]});
    close(pipe_fds[0]);
    signal(SIGPIPE, SIG_IGN);
    std::string_view rest = mail;
    while (started == ov::dos::kStarted && !rest.empty()) {
      const ssize_t n = write(pipe_fds[1], rest.data(), rest.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
    close(pipe_fds[1]);
    const int status = child.Wait();
    const bool ok = started == ov::dos::kStarted && rest.empty() && status == 0;
    if (ok) (void)unlink(message_file.c_str());
    const std::string result =
        ok ? "E " + at + "\n"
           : "F " + at + " " +
                 (started != ov::dos::kStarted ? "cannot start: " + ov::dos::StartErrorText(started)
                                               : "exit status " + std::to_string(status)) +
                 "\n";
    _exit(AppendDurably(journal, result) && ok ? 0 : 1);
  }
  int status = 0;
  while (waitpid(sender, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *why = "the command " + command[0] + " did not take it";
    return false;
  }
  return true;
}

class LogRun {
 public:
  LogRun(const GatewayOptions& options, const std::string& log, std::FILE* out, std::FILE* err)
      : options_(options), files_(FilesFor(log)), out_(out), err_(err) {
    name_ = fs::path(log).filename().string();
  }

  // One log: 0, or 1 when something was set aside or left unsent.
  int Run() { return options_.dry_run ? DryRun() : Deliver(); }

 private:
  int DryRun() {
    // A run waits for one that holds the journal (another run, or the sender of a stopped
    // one), after which the journal says more: nothing can be told before.
    const int journal = open(files_.journal.c_str(), O_RDONLY | O_CLOEXEC);
    const bool held = journal >= 0 && flock(journal, LOCK_SH | LOCK_NB) != 0;
    if (journal >= 0) close(journal);
    if (held) {
      std::fprintf(out_, "%s: would wait for the run or sender still at work on it\n",
                   name_.c_str());
      return 0;
    }
    bool emptying = false;
    const std::map<std::size_t, char> states = ReadJournal(files_.journal, &emptying);
    const std::string spool = emptying ? "" : ReadWhole(files_.spool);
    const std::string log = ClosedEntries(ReadWhole(files_.log));
    std::size_t rest = 0;
    // The spool's entries, then the log's, which a real run moves behind them.
    std::vector<std::pair<std::string, char>> entries;
    for (const EntrySpan& span : SplitEntries(spool, &rest)) {
      const auto state = states.find(span.offset);
      entries.emplace_back(spool.substr(span.offset, span.length),
                           state == states.end() ? 0 : state->second);
    }
    for (const EntrySpan& span : SplitEntries(log, &rest)) {
      entries.emplace_back(log.substr(span.offset, span.length), 0);
    }
    for (const auto& [text, letter] : entries) {
      const Decision d = Decide(text, letter, files_.log);
      if (d.kind == Decision::kSend) {
        std::fprintf(out_, "%s: would send \"%s\" to %s (%s)\n", name_.c_str(),
                     d.entry.subject.c_str(), Addresses(d.entry).c_str(), d.entry.file.c_str());
      } else if (d.kind == Decision::kSetAside) {
        std::fprintf(out_, "%s: would set aside an entry (%s)\n", name_.c_str(), d.why.c_str());
      } else if (d.kind == Decision::kWait) {
        std::fprintf(out_, "%s: would leave \"%s\" and what follows for the next run (%s)\n",
                     name_.c_str(), d.entry.subject.c_str(), d.why.c_str());
        break;
      }
    }
    return 0;
  }

  int Deliver() {
    const int journal = dos::OpenFileToWrite(files_.journal, O_RDWR | O_CREAT | O_APPEND, 0644);
    // Another gateway, or the sender of a stopped one, holds it until it is done.
    if (journal < 0 || flock(journal, LOCK_EX) != 0) {
      const std::string why = dos::OpenErrorText(errno);
      if (journal >= 0) close(journal);
      return Problem("cannot open " + files_.journal + ": " + why);
    }
    const int result = DeliverLocked(journal);
    close(journal);
    return result;
  }

  int DeliverLocked(int journal) {
    bool emptying = false;
    std::map<std::size_t, char> states = ReadJournal(files_.journal, &emptying);
    if (emptying && !EmptySpool(files_, journal)) return Problem("cannot empty the spool");
    if (emptying) states.clear();
    const std::string taken = TakeLog(files_);
    int result = taken.empty() ? 0 : Problem(taken);
    const std::string spool = ReadWhole(files_.spool);
    std::size_t rest = 0;
    const std::vector<EntrySpan> spans = SplitEntries(spool, &rest);
    bool all_done = true;
    for (const EntrySpan& span : spans) {
      const auto state = states.find(span.offset);
      const std::string text = spool.substr(span.offset, span.length);
      const Decision d = Decide(text, state == states.end() ? 0 : state->second, files_.log);
      const Step step = d.kind == Decision::kSkip ? Step::kDone
                        : d.kind == Decision::kSetAside
                            ? SetAside(journal, span.offset, text, d.why)
                        : d.kind == Decision::kWait ? Wait(d)
                                                    : SendEntry(journal, span.offset, text, d);
      if (step == Step::kDone) continue;
      result = 1;
      if (step == Step::kStop) {
        all_done = false;
        break;
      }
    }
    if (all_done && !spans.empty() && !EmptySpool(files_, journal)) {
      result = Problem("cannot empty the spool");
    }
    return result;
  }

  enum class Step { kDone, kSetAside, kStop };

  Step Wait(const Decision& d) {
    (void)Problem(d.why + "; left for the next run");
    return Step::kStop;
  }

  Step SendEntry(int journal, std::size_t offset, const std::string& text, const Decision& d) {
    const MailHeaders headers{options_.from, MailDate(),
                              EntryId(name_ + text) + ".ovmailgate@" + HostName()};
    std::string why;
    if (!Send(options_.command, MailText(d.entry, d.message, headers), dos::HostPath(d.entry.file),
              journal, offset, &why)) {
      (void)Problem("\"" + d.entry.subject + "\" not sent: " + why + "; tried again next run");
      return Step::kStop;
    }
    std::fprintf(out_, "%s: sent \"%s\" to %s\n", name_.c_str(), d.entry.subject.c_str(),
                 Addresses(d.entry).c_str());
    return Step::kDone;
  }

  Step SetAside(int journal, std::size_t offset, const std::string& text, const std::string& why) {
    const int bad = dos::OpenFileToWrite(files_.set_aside, O_WRONLY | O_CREAT | O_APPEND, 0644);
    const bool kept = bad >= 0 && AppendDurably(bad, text);
    if (bad >= 0) close(bad);
    if (!kept) {
      (void)Problem("cannot set an entry aside into " + files_.set_aside + " (" + why + ")");
      return Step::kStop;
    }
    (void)AppendDurably(journal, "X " + std::to_string(offset) + " " + why + "\n");
    (void)Problem("an entry set aside into " + fs::path(files_.set_aside).filename().string() +
                  ": " + why);
    return Step::kSetAside;
  }

  int Problem(const std::string& what) {
    std::fprintf(err_, "ovmailgate: %s: %s\n", name_.c_str(), what.c_str());
    return 1;
  }

  const GatewayOptions& options_;
  GatewayFiles files_;
  std::string name_;
  std::FILE* out_;
  std::FILE* err_;
};

}  // namespace

int RunGateway(const GatewayOptions& options, std::FILE* out, std::FILE* err) {
  std::string problem;
  const std::vector<std::string> logs = LogsOf(options.directory, &problem);
  if (!problem.empty()) {
    std::fprintf(err, "ovmailgate: %s: %s\n", options.directory.c_str(), problem.c_str());
    return 1;
  }
  int result = 0;
  for (const std::string& log : logs) result |= LogRun(options, log, out, err).Run();
  return result;
}

}  // namespace ov::mailgate
