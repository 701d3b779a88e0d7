// A new ODT document of plain paragraphs, each in the default paragraph style "Standard": what
// a template letter written as text becomes.

#ifndef OV_DOCUMENTS_PLAIN_ODT_H_
#define OV_DOCUMENTS_PLAIN_ODT_H_

#include <ctime>
#include <string>
#include <vector>

namespace ov::documents {

// The document's bytes (a zip archive: mimetype, content, styles and manifest), every entry
// dated `modified` (0: now); "" when it could not be made. The paragraphs are UTF-8 text.
std::string PlainOdt(const std::vector<std::string>& paragraphs, std::time_t modified);

}  // namespace ov::documents

#endif  // OV_DOCUMENTS_PLAIN_ODT_H_
