// DOS-style paths as the system writes them ("C:\DATA\P1.DAT", "BTPARMS.SYS") mapped to host
// paths just before a file-system call. The rest of the program keeps the DOS form, so the
// rules that join, split and measure paths work on backslashes and drive letters.

#ifndef OV_PLATFORM_DOS_PATH_H_
#define OV_PLATFORM_DOS_PATH_H_

#include <string>
#include <string_view>

namespace ov::dos {

// The host path for a DOS-style path:
//   - every "\" becomes "/";
//   - a leading drive "X:" becomes the directory named by OV_DRIVE_X, the rest taken from
//     that root whether or not it starts with "\", its "." and ".." components resolved as
//     DOS does (".." at the root stays at the root: no path on the drive leads out of it);
//     when that variable is unset or empty the drive is dropped and the rest is relative to
//     the current directory (absolute when it starts with "\");
//   - a path that starts with "/" after that is a host path (mixed forms such as
//     "/work/db\P1.DAT", made by joining a host directory with "\", are fine);
//   - each component is matched against what exists: the name as given when it exists, else
//     the first entry of its directory that equals it ignoring case, else the name as given
//     (so a new file is created with the name as written).
// An empty path stays empty.
std::string HostPath(std::string_view dos_path);

// The current directory as the system sees it: the host's working directory ("" when it
// cannot be had).
std::string CurrentDirectory();

}  // namespace ov::dos

#endif  // OV_PLATFORM_DOS_PATH_H_
