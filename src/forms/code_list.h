// The code list: the codes of a lookup table with their descriptions in a framed window,
// 17 rows a page lettered A-Q, from which the user picks a code by its letter; without a
// value to fill it only browses the table.

#ifndef OV_FORMS_CODE_LIST_H_
#define OV_FORMS_CODE_LIST_H_

#include <string>
#include <string_view>

#include "forms/field_entry.h"
#include "platform/coding.h"
#include "platform/console/keys.h"
#include "store/record_manager.h"

namespace ov::forms {

// Rows of one page.
constexpr int kCodeListRows = 17;

// Characters a description takes in the list: the lookup's description length (20 when it
// is 0); always 20 for P3.DAT; for CODES.SYS by the key prefix's first character
// (0 30, 1 23, 6 13, 7 54, 8 22, 9 51, A 47, B 8, C 21, D H W 16, F 15, any other 60).
int DescriptionWidth(const CodeLookup& lookup);

// The key that finds `code` in the lookup's file, open as `handle`: the key prefix followed
// by the code. Codes in a P3 file have blank-padded keys (records/code_record.h), so there
// the key is padded with blanks to the file's key length; other files take it as it is.
std::string LookupKey(const CodeLookup& lookup, store::Handle handle, std::string_view code);

struct CodeListResult {
  // False when no list was shown: the file did not open, or no memory for the window
  // (message 30).
  bool shown = false;
  // ENTER when a code was chosen (it is then in the value), else 0.
  console::KeyCode key = 0;
};

// Shows the codes whose key begins with the start key: the key prefix, followed by the
// value's trailing-blank-trimmed text when the value is a valid code that does not fill its
// width. `value` is the field's value of `width` bytes; empty to browse (no letters, nothing
// chosen). `title` heads the window (its first 15 characters).
//
// The window stands at column 42 (column 3 when the cursor is right of column 39), moved left
// to end by column 78. After each page, or as soon as a key is typed ahead, the user is asked
// (message 19 choosing, 18 browsing): Esc ends, a letter of a shown row chooses it, PgUp goes
// back a page (the first code of each of the last 10 pages is remembered; on the first page
// it shows that page again), any other key shows the next page. At the end of the list
// message 73 (choosing: a letter or PgUp still act, other keys end) or 20 (browsing) is
// asked; the rows of the last page stay shown while they are asked about. An empty list asks
// message 21.
//
// A P3 file is listed in name order (key 1, the code from position 22 of its value) when
// NAME-SORT is set and the value is a valid code or empty; a P5 file whose title holds
// "Folder" by key 1 (the code from position 7). In name order the list starts at the first
// code of the kind.
//
// When a code is chosen it fills the value (blank-padded) and the key is ENTER. When nothing
// is chosen and the value was not a valid code, the value is blanked and the key is 0. The
// screen under the window is put back.
CodeListResult CodeList(const CodeLookup& lookup, ByteSpan value, int width,
                        std::string_view title);

}  // namespace ov::forms

#endif  // OV_FORMS_CODE_LIST_H_
