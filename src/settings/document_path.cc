#include "settings/document_path.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/path.h"
#include "session/session.h"
#include "ui/text.h"

namespace ov::settings {

namespace {

constexpr std::size_t kDocumentIdWidth = 6;

bool IsDriveAlone(std::string_view prefix) { return prefix.size() == 2 && prefix[1] == ':'; }

}  // namespace

bool MakeDirectories(std::string_view path) {
  std::string copy(path);
  if (copy.empty() || copy.back() != '\\') copy += '\\';
  for (std::size_t at = copy.find('\\', 1); at != std::string::npos; at = copy.find('\\', at + 1)) {
    const std::string prefix = copy.substr(0, at);
    if (IsDriveAlone(prefix) || prefix.back() == '\\') continue;
    const std::string host = dos::HostPath(prefix);
    struct stat st;
    if (stat(host.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return false;
      continue;
    }
    if (mkdir(host.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  return true;
}

std::string DocumentPath(std::string_view id) {
  const Session& s = TheSession();
  const std::size_t slash = s.definitions_dir.rfind('\\');
  std::string out = s.documents_dir;
  if (slash != std::string::npos) out += s.definitions_dir.substr(slash + 1);
  MakeDirectories(out);

  std::string name(id.substr(0, std::min(id.size(), kDocumentIdWidth)));
  name.resize(std::min(name.find('\0'), name.size()));
  ui::TrimRight(name);
  std::replace(name.begin(), name.end(), ' ', '-');
  // The sound forms of joining: no second "\" after a directory that ends in one, and a
  // file of the current directory (not the root) when there is no directory at all.
  if (!out.empty() && out.back() != '\\') out += '\\';
  return out + name + s.document_extension;
}

}  // namespace ov::settings
