// Where word-processor documents live: the documents directory (options record), then a
// sub-directory named after the last component of the definitions directory, then the
// document's id and the document extension. Paths are DOS-style; the file system is reached
// through dos::HostPath.

#ifndef OV_SETTINGS_DOCUMENT_PATH_H_
#define OV_SETTINGS_DOCUMENT_PATH_H_

#include <string>
#include <string_view>

namespace ov::settings {

// Creates every missing directory along a DOS-style path (a "\" is taken to end it). Stops
// at the first component that exists but is not a directory, or that cannot be created; a
// drive ("C:") and the root are never created. Returns true when the whole path exists as
// directories afterwards.
bool MakeDirectories(std::string_view path);

// The path of document `id` (its first 6 characters, trailing blanks removed, every other
// blank turned into '-'): documents directory + last component of the definitions directory
// (the text after its last "\"; nothing when it has none) + "\" + id + document extension,
// for example C:\DOCS\SALES\AB-12.DOC. The "\" is left out when the directory part is
// empty or already ends in one. Creates the directories along it first.
std::string DocumentPath(std::string_view id);

}  // namespace ov::settings

#endif  // OV_SETTINGS_DOCUMENT_PATH_H_
