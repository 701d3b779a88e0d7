// Sending a letter to the contact on the letters screen: a page letter printed (the printer
// selection, then a letter run of one contact) or faxed, a word-processor letter merged for
// it; then the sent-letter activity.

#ifndef OV_LETTERS_LETTER_PRINT_H_
#define OV_LETTERS_LETTER_PRINT_H_

#include "platform/coding.h"
#include "store/record_manager.h"

namespace ov::letters {

// Prints the page letter `header` (as stored in `p5`, pages in `p6`, form in `parm`) for
// `contact`: the printer selection screen first (nothing more unless it is confirmed with
// F9), then the letter through a letter run (letter_run.h: its form, its pages in chain
// order, the output, the form check, the address block). When the letter-logging switch is
// on, the output went to a printer port, a file, a PDF file or e-mail, and the letter was
// written whole (not stopped, no failed write, the output opened), the sent letter is
// logged (sent_letter.h).
void PrintForContact(ByteSpan contact, ConstByteSpan header, store::Handle p5, store::Handle p6,
                     store::Handle parm);

// Merges the word-processor letter `header` (code '1' to '6') for `contact` and starts the
// word processor on it (word_processor_merge.h). When that ran and ended well and the
// letter-logging switch is on, the sent letter is logged (as faxed when `fax`: Word and
// WordStar fax as they print, the user sends from the word processor).
void MergeForContact(ByteSpan contact, ConstByteSpan header, bool fax);

// Faxes the page letter or WordPerfect letter `header` to `contact`, dialled with
// `call_type` (fax_run.h); when the fax commands ran and ended well and the letter-logging
// switch is on, the sent letter is logged as faxed.
void FaxForContact(ByteSpan contact, ConstByteSpan header, char call_type, store::Handle p5,
                   store::Handle p6, store::Handle parm);

}  // namespace ov::letters

#endif  // OV_LETTERS_LETTER_PRINT_H_
