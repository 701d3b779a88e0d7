// The session of a tool that works on a database from the shell (ovtrash, ovdedupe): the
// system directory made current, the database's directories and the user taken into the
// session as a run of ov would, in shared use (other users may be at work).

#ifndef OV_TOOLS_OV_DATABASE_SESSION_H_
#define OV_TOOLS_OV_DATABASE_SESSION_H_

#include <string>

namespace ov::launcher {

// "" or what is wrong (the directory cannot be entered, no VOLUME.SYS, no such database).
[[nodiscard]] std::string EnterDatabase(const std::string& system, const std::string& database,
                                        const std::string& user);

}  // namespace ov::launcher

#endif  // OV_TOOLS_OV_DATABASE_SESSION_H_
