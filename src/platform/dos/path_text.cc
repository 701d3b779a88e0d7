#include "platform/dos/path_text.h"

namespace ov::dos {

namespace {

constexpr std::size_t kDirectoryLimit = 66;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

std::string JoinPath(std::string_view directory, std::string_view file_name) {
  std::string path(directory.substr(0, kDirectoryLimit));
  while (!path.empty() && static_cast<unsigned char>(path.back()) <= ' ') path.pop_back();
  // "C:\" names the root already; another "\" would make "C:\\X.SYS".
  if (path.size() > 2 && !IsSeparator(path.back())) path += '\\';
  path += file_name;
  return path;
}

std::string_view NamePart(std::string_view path) {
  std::size_t slash = path.find_last_of("\\/:");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view DirectoryPart(std::string_view path) {
  std::size_t slash = path.find_last_of("\\/");
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

}  // namespace ov::dos
