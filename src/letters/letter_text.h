// The text of a stored letter as a whole: its pages in P6.DAT or its document file, made from
// the template, copied under another name and deleted.

#ifndef OV_LETTERS_LETTER_TEXT_H_
#define OV_LETTERS_LETTER_TEXT_H_

#include <string_view>

#include "platform/coding.h"
#include "store/record_manager.h"

namespace ov::letters {

constexpr int kMessageNoTemplate = 370;
constexpr int kMessageNoDocument = 371;

// The template letter whose page 01 a new page letter starts from, and the template document.
inline constexpr char kTemplatePageKey[] = "LOV2STD01";
inline constexpr char kTemplateDocument[] = "OV3-STD.DOC";

// Writes every page of letter `from` again under letter `to` (both 7-character letter keys),
// with the same page numbers, text and links.
void CopyPages(store::Handle p6, std::string_view from, std::string_view to);

// Deletes every page whose key begins with the letter key.
void DeletePages(store::Handle p6, std::string_view letter_key);

// Gives the letter of `header` its first text when it has none. With a word processor: a
// document that does not exist yet is copied from the template document of the current
// directory (message 370 when that cannot be opened, 371 when the document cannot be made;
// false then). Without: a letter without pages gets page 01, a copy of the template letter's
// page 01, or an empty page of 100 lines when that is missing; pages already there are never
// overwritten. The header's first and last page follow the page written (written to P5.DAT).
bool StartText(store::Handle p5, store::Handle p6, ByteSpan header);

}  // namespace ov::letters

#endif  // OV_LETTERS_LETTER_TEXT_H_
