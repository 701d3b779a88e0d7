#include "platform/dos/path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <vector>

namespace ov::dos {
namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// The first entry of `dir` whose name equals `name` ignoring case; "" when there is none.
std::string FindIgnoringCase(const std::string& dir, std::string_view name) {
  std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(dir.empty() ? "." : dir.c_str()), closedir);
  if (!d) return "";
  while (const dirent* entry = readdir(d.get())) {
    if (EqualIgnoringCase(entry->d_name, name)) return entry->d_name;
  }
  return "";
}

// The path below a drive's root with its "." and ".." components resolved as DOS does: ".."
// at the root stays at the root, so that no path on a drive leads out of it. A trailing
// separator stays.
std::string BelowRoot(std::string_view rest) {
  std::vector<std::string_view> names;
  for (std::size_t i = 0; i < rest.size();) {
    const std::size_t end = std::min(rest.find_first_of("\\/", i), rest.size());
    const std::string_view name = rest.substr(i, end - i);
    i = end + 1;
    if (name == "..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != ".") {
      names.push_back(name);
    }
  }
  std::string below;
  for (std::string_view name : names) below += (below.empty() ? "" : "/") + std::string(name);
  if (!below.empty() && (rest.ends_with('\\') || rest.ends_with('/'))) below += '/';
  return below;
}

// Replaces a leading drive "X:" by OV_DRIVE_X, or drops it when that is not set.
std::string MapDrive(std::string_view path) {
  if (path.size() < 2 || path[1] != ':' || !std::isalpha(static_cast<unsigned char>(path[0]))) {
    return std::string(path);
  }
  std::string variable = "OV_DRIVE_";
  variable += static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
  std::string rest(path.substr(2));
  const char* root = std::getenv(variable.c_str());
  if (root == nullptr || *root == '\0') return rest.empty() ? "." : rest;
  std::string mapped = root;
  rest = BelowRoot(rest);
  if (rest.empty()) return mapped;
  if (mapped.back() != '/') mapped += '/';
  return mapped + rest;
}

}  // namespace

std::string HostPath(std::string_view dos_path) {
  std::string path = MapDrive(dos_path);
  std::replace(path.begin(), path.end(), '\\', '/');

  std::string result;
  std::size_t i = 0;
  if (!path.empty() && path[0] == '/') {
    result = "/";
    i = 1;
  }
  // Once a component is missing nothing below it can exist: the rest is kept as given.
  bool searching = true;
  while (i < path.size()) {
    std::size_t end = std::min(path.find('/', i), path.size());
    std::string_view name = std::string_view(path).substr(i, end - i);
    i = end + 1;
    if (name.empty()) continue;
    std::string candidate = result + std::string(name);
    if (searching && name != "." && name != ".." && !Exists(candidate)) {
      std::string match = FindIgnoringCase(result, name);
      if (match.empty()) {
        searching = false;
      } else {
        candidate = result + match;
      }
    }
    result = std::move(candidate);
    if (end < path.size()) result += '/';
  }
  return result;
}

std::string CurrentDirectory() {
  char buffer[4096];
  if (getcwd(buffer, sizeof buffer) == nullptr) return "";
  return buffer;
}

}  // namespace ov::dos
