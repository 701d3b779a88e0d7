// The directory of the running executable, where an installed program finds its companion
// programs and (through ../share/ov) its data.

#ifndef OV_PLATFORM_OWN_DIRECTORY_H_
#define OV_PLATFORM_OWN_DIRECTORY_H_

#include <filesystem>
#include <string>
#include <system_error>

namespace ov {

// The directory of the running executable; "" when it cannot be had.
inline std::string OwnDirectory() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? "" : self.parent_path().string();
}

}  // namespace ov

#endif  // OV_PLATFORM_OWN_DIRECTORY_H_
