// Unique file names from "X" patterns, for the per-user scratch files of the system.

#ifndef OV_PLATFORM_DOS_UNIQUE_NAME_H_
#define OV_PLATFORM_DOS_UNIQUE_NAME_H_

#include <optional>
#include <string>
#include <string_view>

namespace ov::dos {

// The DOS-style pattern with its trailing run of 'X' characters replaced by upper-case
// letters and digits so that no file of that name exists (checked through HostPath). The
// file is not created: two programs asking at once may get the same name.
// nullopt when the pattern does not end in 'X' or every name of the pattern is taken.
std::optional<std::string> UniqueName(std::string_view pattern);

}  // namespace ov::dos

#endif  // OV_PLATFORM_DOS_UNIQUE_NAME_H_
