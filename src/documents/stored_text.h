// Stored text (code page 437, as records keep it) in the UTF-8 of the documents and data files
// written for other programs.

#ifndef OV_DOCUMENTS_STORED_TEXT_H_
#define OV_DOCUMENTS_STORED_TEXT_H_

#include <string>
#include <string_view>

namespace ov::documents {

// `text` in UTF-8, its control characters (0-31, 127) left out.
std::string StoredTextToUtf8(std::string_view text);

}  // namespace ov::documents

#endif  // OV_DOCUMENTS_STORED_TEXT_H_
