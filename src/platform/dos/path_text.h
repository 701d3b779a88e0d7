// Text rules over the system's paths: joining a directory and a file name, and splitting a
// path into its directory and name parts. They work on the DOS form ("C:\DATA\P1.DAT") and
// on host paths ("/srv/ov/P1.DAT") alike, before any mapping to the host.

#ifndef OV_PLATFORM_DOS_PATH_TEXT_H_
#define OV_PLATFORM_DOS_PATH_TEXT_H_

#include <string>
#include <string_view>

namespace ov::dos {

// A file name in a directory: the first 66 characters of the directory, trimmed right (every
// trailing character of code 32 or less), a "\" when the trimmed directory is longer than 2
// characters (so that "C:" stays a drive) and does not already end in a separator, then the
// file name. An empty directory gives the file name alone.
std::string JoinPath(std::string_view directory, std::string_view file_name);

// The file name part of a path: after its last "\", "/" or drive colon.
std::string_view NamePart(std::string_view path);

// The directory part: the path up to and including its last "\" or "/" ("" when it has none).
std::string_view DirectoryPart(std::string_view path);

}  // namespace ov::dos

#endif  // OV_PLATFORM_DOS_PATH_TEXT_H_
