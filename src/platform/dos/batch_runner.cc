#include "platform/dos/batch_runner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/path.h"
#include "platform/dos/path_text.h"
#include "platform/dos/regular_file.h"

namespace ov::dos {

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

class BatchRun {
 public:
  explicit BatchRun(const ChildSpec& io) : io_(io) {
    directory_ = io.directory.empty() ? CurrentDirectory() : io.directory;
    out_ = io.output >= 0 ? io.output : STDOUT_FILENO;
  }

  void Line(std::string_view line);
  int result() const { return result_; }
  int exit_status() const { return exit_status_; }

 private:
  // The host path of a DOS path of the batch, relative to its directory.
  std::string Host(std::string_view path) const;
  std::string HostDirectory() const;
  void Write(std::string_view text) const;
  void ChangeDirectory(std::string_view to);
  void Copy(const std::vector<std::string>& words);
  void Program(std::vector<std::string> words);
  void Failed(int result);

  const ChildSpec& io_;
  std::string directory_;  // DOS or host form
  int out_;
  bool echo_ = true;
  int result_ = kStarted;
  int exit_status_ = 0;
};

std::string BatchRun::Host(std::string_view path) const {
  if (path.empty()) return HostDirectory();
  if (IsSeparator(path[0]) || HasDrive(path)) return HostPath(path);
  std::string joined = directory_;
  if (!joined.empty() && !IsSeparator(joined.back()) && joined.back() != ':') joined += '\\';
  const std::string host = HostPath(joined + std::string(path));
  return host.empty() ? std::string(path) : host;
}

std::string BatchRun::HostDirectory() const {
  const std::string host = HostPath(directory_);
  return host.empty() ? "." : host;
}

void BatchRun::Write(std::string_view text) const {
  while (!text.empty()) {
    const ssize_t n = write(out_, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

void BatchRun::Line(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  bool show = echo_;
  if (!line.empty() && line.front() == '@') {
    show = false;
    line.remove_prefix(1);
  }
  if (line.empty()) return;
  if (show) Write(directory_ + ">" + std::string(line) + "\n");
  std::vector<std::string> words = CommandWords(line);
  if (words.empty()) return;
  const std::string verb = Lower(words[0]);
  if (verb == "echo") {
    const std::string rest = words.size() > 1 ? Lower(words[1]) : "";
    if (words.size() == 2 && (rest == "off" || rest == "on")) {
      echo_ = rest == "on";
    } else {
      const std::size_t at = line.find_first_of(" \t");
      Write((at == std::string_view::npos ? "" : std::string(line.substr(at + 1))) + "\n");
    }
  } else if (verb == "cls") {
    if (isatty(out_)) Write("\x1b[H\x1b[2J");
  } else if (words.size() == 1 && verb.size() == 2 && HasDrive(verb)) {
    directory_ = words[0];
  } else if (verb == "cd" || verb == "chdir") {
    if (words.size() == 1) {
      Write(directory_ + "\n");
    } else {
      ChangeDirectory(words[1]);
    }
  } else if (verb == "copy") {
    Copy(words);
  } else if ((verb == "del" || verb == "erase") && words.size() > 1) {
    if (unlink(Host(words[1]).c_str()) != 0) Write("File not found - " + words[1] + "\n");
  } else {
    Program(std::move(words));
  }
}

void BatchRun::ChangeDirectory(std::string_view to) {
  std::string next;
  if (HasDrive(to) || IsSeparator(to[0]) || to[0] == '/') {
    next = std::string(to);
    // "\DIR" stays on the current drive.
    if (!HasDrive(to) && HasDrive(directory_) && to[0] == '\\')
      next = directory_.substr(0, 2) + next;
  } else {
    next = directory_;
    if (!next.empty() && !IsSeparator(next.back()) && next.back() != ':') next += '\\';
    next += std::string(to);
  }
  struct stat st;
  const std::string host = HostPath(next);
  if (stat(host.empty() ? "." : host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    Write("Invalid directory - " + std::string(to) + "\n");
    return;
  }
  directory_ = next;
}

// copy FROM TO, with "<FILE" and ">NUL" taken off (the runner never asks a question).
void BatchRun::Copy(const std::vector<std::string>& words) {
  std::vector<std::string> names;
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (words[i][0] != '<' && words[i][0] != '>') names.push_back(words[i]);
  }
  if (names.size() != 2) {
    Write("Required parameter missing\n");
    return;
  }
  std::string to = names[1];
  const std::size_t star = std::string(NamePart(to)).find("*.");
  if (star == 0) {
    // DIR\*.EXT: the source's name with the extension EXT.
    std::string from_name(NamePart(names[0]));
    from_name = from_name.substr(0, from_name.rfind('.'));
    to = to.substr(0, to.size() - NamePart(to).size()) + from_name + to.substr(to.rfind('.'));
  }
  std::ifstream in(Host(names[0]), std::ios::binary);
  const int fd = in ? OpenFileToWrite(Host(to), O_WRONLY | O_CREAT | O_TRUNC) : -1;
  if (fd < 0) {
    Write("File cannot be copied - " + names[0] + "\n");
    return;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string data = bytes.str();
  const bool ok = write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
  if (close(fd) != 0 || !ok) Write("File cannot be copied - " + names[0] + "\n");
}

void BatchRun::Program(std::vector<std::string> words) {
  ChildSpec spec = io_;
  spec.argv.clear();
  spec.directory = HostDirectory();
  int input = -1, output = -1;
  for (const std::string& word : words) {
    if (word.size() > 1 && word[0] == '<') {
      if (input >= 0) close(input);
      input = OpenRegularFile(Host(word.substr(1)), O_RDONLY);
      if (input < 0) {
        Write("File not found - " + word.substr(1) + "\n");
        if (output >= 0) close(output);
        return;
      }
      spec.input = input;
    } else if (Lower(word) == ">nul") {
      if (output < 0) output = open("/dev/null", O_WRONLY | O_CLOEXEC);
      spec.output = output;
    } else {
      spec.argv.push_back(word);
    }
  }
  if (!spec.argv.empty()) {
    PlaceProgram(spec.argv[0], directory_, &spec);
    int status = 0;
    const int result = RunChild(spec, &status);
    if (result == kStarted) {
      exit_status_ = status;
    } else {
      Failed(result);
    }
  }
  if (input >= 0) close(input);
  if (output >= 0) close(output);
}

void BatchRun::Failed(int result) {
  Write(result == kProgramMissing ? "Bad command or file name\n"
                                  : "Cannot run the program: " + StartErrorText(result) + "\n");
  if (result_ == kStarted) result_ = result;
}

}  // namespace

std::vector<std::string> CommandWords(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false, quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

void PlaceProgram(std::string_view name, std::string_view directory, ChildSpec* spec) {
  const bool has_directory = name.find_first_of("\\/:") != std::string_view::npos;
  std::string here;
  if (!name.empty() && (IsSeparator(name[0]) || HasDrive(name))) {
    here = HostPath(name);
  } else {
    std::string joined(directory);
    if (!joined.empty() && !IsSeparator(joined.back()) && joined.back() != ':') joined += '\\';
    here = HostPath(joined + std::string(name));
    if (here.empty()) here = std::string(name);
  }
  struct stat st;
  if (has_directory || (stat(here.c_str(), &st) == 0 && S_ISREG(st.st_mode))) {
    spec->argv[0] = here;
    spec->search_path = false;
  } else {
    spec->argv[0] = std::string(name);
    spec->search_path = true;
  }
}

int RunBatchFile(std::string_view dos_path, const ChildSpec& io, int* exit_status) {
  const int fd = OpenRegularFile(HostPath(dos_path), O_RDONLY);
  if (fd < 0) return errno;
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
  }
  const int error = n < 0 ? errno : 0;
  close(fd);
  if (error != 0) return error;
  BatchRun run(io);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    run.Line(std::string_view(text).substr(start, end - start));
    start = end + 1;
  }
  if (run.result() == kStarted && exit_status != nullptr) *exit_status = run.exit_status();
  return run.result();
}

}  // namespace ov::dos
