// The text of a word processor's document as the letter viewer shows it: its kind told from
// its first bytes, and its printable text as pages of lines, the formatting codes left out.
// Every length and offset a document gives is bounded by the document's own size, so no
// document can make a decoder read outside it or go round for ever.

#ifndef OV_LETTERS_DOCUMENT_TEXT_H_
#define OV_LETTERS_DOCUMENT_TEXT_H_

#include <string>
#include <vector>

#include "platform/coding.h"

namespace ov::letters {

enum class DocumentKind {
  kUnknown,
  kWord,          // Word for DOS: 0x31 0xBE first
  kWordPerfect5,  // WordPerfect 4.2 and 5.x: "WP" at offset 1, byte 10 not 2
  kWordStar,      // WordStar: 0x1D 0x7D first
  kWordPerfect6,  // WordPerfect 6: "WP" at offset 1, byte 10 is 2
};

// The kind of the document whose first bytes are `start` (at least 128 are looked at when
// there are that many); kUnknown when none fits.
DocumentKind DocumentKindOf(ConstByteSpan start);

using DocumentPages = std::vector<std::vector<std::string>>;

// The text of the whole `document` read as `kind`, page by page, each line of characters
// 32-126 only (a document without a page end is one page). The text starts at offset 128
// (Word, up to the 16-bit end offset at offset 14; WordStar) or at the 16-bit offset at
// offset 4 (WordPerfect).
//   Word: CR ends a line (the byte after it is skipped), form feed the page.
//   WordPerfect 5: 0x80-0xBF dropped; 0xC0-0xCF a code up to the same byte again; CR a
//     blank; LF ends a line; 0xD0 and above a code with a sub-code and a 16-bit length, the
//     bytes after it skipped, but for 0xD4/0 (ends the page) and 0xDE/0x62 (its contents
//     but the last 4 bytes are text).
//   WordStar: 0x8D a blank and CR ends a line (each with the byte after it skipped); 0x1D
//     skips 36 bytes and ends the page.
//   WordPerfect 6: 0xCC, 0xCD end a line; 0xCE, 0xCF blanks; 0xC7 ends the page; other
//     0x80-0xCF dropped; 0xF0-0xFE a code up to the same byte again; 0xD0-0xEF a code with
//     a sub-code and a 16-bit length that it takes in all (4 at least); 0xD0/3 and 0xD0/9 end
//     the page.
// Any other byte is dropped.
DocumentPages DocumentText(ConstByteSpan document, DocumentKind kind);

}  // namespace ov::letters

#endif  // OV_LETTERS_DOCUMENT_TEXT_H_
