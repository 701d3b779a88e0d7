// Where the launcher finds the programs of the system.

#ifndef OV_TOOLS_OV_PROGRAM_PATH_H_
#define OV_TOOLS_OV_PROGRAM_PATH_H_

#include <string>
#include <vector>

namespace ov::launcher {

// The places looked at for `program`, in order. A name with a "/" is a path and the only
// place. Otherwise: beside the launcher's own executable (`launcher_dir`), then where a build
// tree puts it relative to the launcher (launcher_dir/../../src/startup/ for ovmain,
// launcher_dir/../../src/utilities/NAME/ for the companion programs, then
// launcher_dir/../../tools/NAME/ for the tools), then every directory
// of `path_variable` (the PATH).
std::vector<std::string> ProgramCandidates(const std::string& program,
                                           const std::string& launcher_dir,
                                           const std::string& path_variable);

// The first candidate that is an executable file; "" when there is none.
std::string FindProgram(const std::vector<std::string>& candidates);

}  // namespace ov::launcher

#endif  // OV_TOOLS_OV_PROGRAM_PATH_H_
