/*
 * Finds the input files and unfinished journals of an import and writes its result files.
 * Directory listings come from Names, so matches are taken in sorted order. The writers build
 * their whole text in memory, get an unused name from CreateNumbered and put the text out with
 * WriteAll. They return a message on failure and an empty string on success.
 */
#include "import/import_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos/path.h"
#include "platform/dos/path_text.h"
#include "platform/dos/regular_file.h"

namespace ov::import {
namespace {

// Goes on with the rest after a short write and tries again after a signal (EINTR). Any other
// result of zero or less gives up, leaving what was written so far in the file.
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A directory that cannot be opened gives an empty list, just like one with no entries. The sort
// goes by bytes, so "B.CSV" comes before "a.csv".
std::vector<std::string> Names(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return names;
  while (const dirent* e = ::readdir(dir)) names.emplace_back(e->d_name);
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::vector<std::string> InputFiles(const std::string& dos_name) {
  const std::string_view name = dos::NamePart(dos_name);
  // Without a wildcard the path is returned with no look at the disk, so a missing file shows up
  // only when the caller opens it.
  if (name.find_first_of("*?") == std::string_view::npos) return {dos::HostPath(dos_name)};
  std::string directory(dos::DirectoryPart(dos_name));
  const std::string host_directory = directory.empty() ? "." : dos::HostPath(directory);
  std::vector<std::string> files;
  const std::string pattern(name);
  for (const std::string& entry : Names(host_directory)) {
    // FNM_PERIOD keeps a leading '*' or '?' from matching names that begin with a dot.
    if (::fnmatch(pattern.c_str(), entry.c_str(), FNM_CASEFOLD | FNM_PERIOD) != 0) continue;
    const std::string path = host_directory + "/" + entry;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) files.push_back(path);
  }
  return files;
}

int CreateNumbered(const std::string& directory, const std::string& pattern, std::string* path) {
  for (int n = 0; n < 100; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, pattern.c_str(), n);
    *path = directory + "/" + name;
    const int fd = dos::OpenFileToWrite(*path, O_WRONLY | O_CREAT | O_EXCL, 0666);
    // Only a name already in use leads to the next number. Any other error returns at once, with
    // errno left for the caller's message.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

std::string UnfinishedJournal(const std::string& directory, const std::string& name) {
  for (const std::string& entry : Names(directory)) {
    if (::fnmatch("IMP*.JNL", entry.c_str(), 0) != 0) continue;
    const std::string path = directory + "/" + entry;
    JournalContents journal;
    // A journal that cannot be read or parsed is passed over without a message.
    if (!ReadJournal(path, &journal).empty()) continue;
    if (journal.import_name == name && !journal.ended && !journal.undone) return path;
  }
  return "";
}

std::string WriteRejects(const std::string& directory, int month, int day, const RejectHead& head,
                         const std::vector<Rejection>& rejections, std::string* reject_path) {
  // Stays empty unless both files are written in full, even if the reject file itself was made.
  reject_path->clear();
  if (rejections.empty()) return "";
  char pattern[32];
  // The doubled percent sign leaves a "%d" for CreateNumbered: 7 March gives "IMP0307%d.REJ",
  // which becomes IMP03070.REJ, then IMP03071.REJ.
  std::snprintf(pattern, sizeof pattern, "IMP%02d%02d%%d.REJ", month % 100, day % 100);
  std::string path;
  const int fd = CreateNumbered(directory, pattern, &path);
  if (fd < 0) return "the reject file cannot be made in " + directory + ": " + std::strerror(errno);
  std::string text;
  for (const std::string& line : head.lines) text += line;
  std::string log;
  for (const Rejection& r : rejections) {
    text += r.raw;
    log += "line " + std::to_string(r.line) + ": " + r.reason + "\n";
  }
  if (!head.end_line.empty()) text += head.end_line;
  const bool written = WriteAll(fd, text);
  ::close(fd);
  if (!written) return path + " cannot be written";
  // The log takes the reject file's name with ".LOG".
  const std::string log_path = path.substr(0, path.size() - 4) + ".LOG";
  const int log_fd = dos::OpenFileToWrite(log_path, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (log_fd < 0) return log_path + ": " + dos::OpenErrorText(errno);
  const bool logged = WriteAll(log_fd, log);
  ::close(log_fd);
  if (!logged) return log_path + " cannot be written";
  *reject_path = path;
  return "";
}

std::string WritePreview(const std::string& directory, int month, int day, const std::string& name,
                         const Counters& c, const std::vector<Rejection>& rejections,
                         std::string* path) {
  char pattern[32];
  std::snprintf(pattern, sizeof pattern, "IMP%02d%02d%%d.PRV", month % 100, day % 100);
  // CreateNumbered sets *path before each try, so after a failure it holds the last name tried.
  const int fd = CreateNumbered(directory, pattern, path);
  if (fd < 0) return "the preview cannot be written in " + directory + ": " + std::strerror(errno);
  std::string text = "Preview of the import " + name + "\n";
  text += "Contacts to add: " + std::to_string(c.added) + "\n";
  text += "Contacts to update: " + std::to_string(c.updated) + "\n";
  text += "Lines to skip: " + std::to_string(c.skipped) + "\n";
  text += "Lines to reject: " + std::to_string(c.rejected) + "\n";
  for (const Rejection& r : rejections) {
    text += "line " + std::to_string(r.line) + ": " + r.reason + "\n";
  }
  const bool written = WriteAll(fd, text);
  ::close(fd);
  return written ? "" : *path + " cannot be written";
}

}  // namespace ov::import
