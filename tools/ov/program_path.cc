#include "tools/ov/program_path.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace ov::launcher {

namespace fs = std::filesystem;

std::vector<std::string> ProgramCandidates(const std::string& program,
                                           const std::string& launcher_dir,
                                           const std::string& path_variable) {
  if (program.find('/') != std::string::npos) return {program};
  std::vector<std::string> candidates;
  if (!launcher_dir.empty()) {
    const fs::path dir(launcher_dir);
    candidates.push_back((dir / program).string());
    const fs::path tree = dir / ".." / "..";
    candidates.push_back((program == "ovmain" ? tree / "src" / "startup" / program
                                              : tree / "src" / "utilities" / program / program)
                             .lexically_normal()
                             .string());
    candidates.push_back((tree / "tools" / program / program).lexically_normal().string());
  }
  std::size_t start = 0;
  while (!path_variable.empty() && start <= path_variable.size()) {
    std::size_t end = path_variable.find(':', start);
    if (end == std::string::npos) end = path_variable.size();
    const std::string dir = path_variable.substr(start, end - start);
    candidates.push_back((fs::path(dir.empty() ? "." : dir) / program).string());
    start = end + 1;
  }
  return candidates;
}

std::string FindProgram(const std::vector<std::string>& candidates) {
  for (const std::string& candidate : candidates) {
    std::error_code error;
    if (fs::is_regular_file(candidate, error) && access(candidate.c_str(), X_OK) == 0) {
      return fs::absolute(candidate, error).string();
    }
  }
  return "";
}

}  // namespace ov::launcher
