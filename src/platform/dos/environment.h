// The environment: the variables the system reads (EURODATE, NAME-SORT, COMSPEC, ...).

#ifndef OV_PLATFORM_DOS_ENVIRONMENT_H_
#define OV_PLATFORM_DOS_ENVIRONMENT_H_

#include <optional>
#include <string>
#include <string_view>

namespace ov::dos {

// The value of the variable `name` (names are matched exactly); nullopt when it is not set.
std::optional<std::string> GetEnv(std::string_view name);

}  // namespace ov::dos

#endif  // OV_PLATFORM_DOS_ENVIRONMENT_H_
