// Template letters for merges into a word processor's own documents: kept as text under
// data/documents/ and written by ovsetup as ODT documents (LibreOffice Writer's) into the
// documents directory, where a letter's "document" setting names them.
//
// Text form: "#" lines and empty lines are ignored. "document NAME" begins a document, NAME
// its file name (1 to 12 letters, digits, "-", "_" and one "."); each "|" line after it is
// one paragraph, the text after the "|" as it is (UTF-8; "|" alone is an empty paragraph).
// Merge fields are written as in page letters: [1], [4], [5?], [39A].

#ifndef OV_TOOLS_OVSETUP_DOCUMENT_TEMPLATES_H_
#define OV_TOOLS_OVSETUP_DOCUMENT_TEMPLATES_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ov::setup {

// Document file name -> its paragraphs.
using DocumentTexts = std::map<std::string, std::vector<std::string>>;

// Parses the text form into *documents (added to what it holds). "" or what is wrong, as
// "line N: ..."; a document defined twice is wrong.
[[nodiscard]] std::string ParseDocumentTemplates(std::string_view text, DocumentTexts* documents);

// Writes the documents of every "*.txt" of `source_dir` (none when it is missing) into the
// host directory `documents_dir`, which exists, as plain ODT documents (documents/plain_odt.h)
// that the same text always makes byte for byte the same. "" or the failure, naming the file.
[[nodiscard]] std::string CompileDocumentTemplates(const std::string& source_dir,
                                                   const std::string& documents_dir);

}  // namespace ov::setup

#endif  // OV_TOOLS_OVSETUP_DOCUMENT_TEMPLATES_H_
