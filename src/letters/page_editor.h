// The page editor of page letters: a letter's pages edited one at a time, 15 lines of 78
// columns on rows 6-20, the view shifting right for letters wider than that, typing wrapping
// words at the line's capacity (page_text.h), placeholders picked from the letter fields and
// pages added, inserted and deleted through the page menu (Alt-P).

#ifndef OV_LETTERS_PAGE_EDITOR_H_
#define OV_LETTERS_PAGE_EDITOR_H_

#include "platform/coding.h"
#include "records/field_dictionary.h"
#include "store/record_manager.h"

namespace ov::letters {

constexpr int kMessagePageMenu = 164;
constexpr int kMessageNoFreePage = 165;
constexpr int kMessageFirstPage = 166;
constexpr int kMessageLastPage = 167;

// Edits the pages of the letter `header` (its text started: it has a first page) from its
// first page, `lines` lines a page (16 to 100). Pages are saved through the page store
// (F8, F9, F10, the page menu); Esc asks message 137 and leaves without saving the page on
// screen. `fields` is the list F7 picks a placeholder from (letter_fields.h). The header's
// first and last page follow the chain and are written to `p5`.
void EditPages(store::Handle p5, store::Handle p6, ByteSpan header, int lines,
               const records::DictionaryBlock& fields);

}  // namespace ov::letters

#endif  // OV_LETTERS_PAGE_EDITOR_H_
