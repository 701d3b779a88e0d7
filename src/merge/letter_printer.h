// Printing a page letter for one contact through the output layer (external/output.h),
// which the caller has opened.

#ifndef OV_MERGE_LETTER_PRINTER_H_
#define OV_MERGE_LETTER_PRINTER_H_

#include <vector>

#include "merge/field_values.h"
#include "merge/page_formatter.h"
#include "records/letter_pages.h"

namespace ov::merge {

constexpr int kMessagePrintingHeld = 161;
constexpr int kMessageMissingPage = 177;

// The start code of a run of letters, FONT2, sent once at its start.
void SendStartCode();
// The margins, with a margin code (2): code 2, left-margin blanks, code 3, right - left
// blanks, code 4. Nothing without one.
void SendMargins(const LetterGeometry& geometry);

struct LetterSheets {
  bool wait_between = false;  // single sheets on a printer port: message 153 before each
};

// Prints the pages (in chain order) for the contact already given to `values`: each page
// formatted (page number = its place in the letter), at most the geometry's lines a page,
// each line after the left margin (left - 1 blanks when the printer has no margin code, with
// underline off around them) and ended by code 1; code 0 between pages. After each line the
// printer's readiness is checked; a key pressed asks message 161 (Esc stops). Returns 0 when
// printed, 27 when stopped (Esc or an output failure), or message 175/176 when the text
// cannot be printed (nothing more is printed then).
int PrintLetter(const std::vector<records::StoredPage>& pages, const LetterGeometry& geometry,
                MergeValues& values, const LetterSheets& sheets);

}  // namespace ov::merge

#endif  // OV_MERGE_LETTER_PRINTER_H_
