// The document files of word-processor letters: where a letter's document lies, and copying
// and deleting one. A document is only ever made, copied over or deleted at its own place in
// the documents directory (settings/document_path.h), so a letter name can never reach a file
// outside it.

#ifndef OV_LETTERS_DOCUMENT_FILES_H_
#define OV_LETTERS_DOCUMENT_FILES_H_

#include <string>
#include <string_view>

namespace ov::letters {

// The document path of letter `name` (settings::DocumentPath), its directories made; "" when
// the name could lead out of the documents directory (it holds "\", "/", ":" or "..").
std::string LetterDocument(std::string_view name);

// Whether a file exists at the DOS-style path.
bool DocumentExists(std::string_view path);

enum class CopyResult { kCopied, kNoSource, kNoTarget };

// Copies the file `from` byte by byte into `to`, made or rewritten (never through a link at
// `to`). kNoSource when `from` cannot be opened (nothing is made), kNoTarget when `to`
// cannot be made or written.
CopyResult CopyDocument(std::string_view from, std::string_view to);

// Deletes the document at the DOS-style path; nothing when there is none.
void DeleteDocument(std::string_view path);

}  // namespace ov::letters

#endif  // OV_LETTERS_DOCUMENT_FILES_H_
