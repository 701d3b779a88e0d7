// Printing a page letter for the contact on the letters screen: the printer selection, the
// form check, the letter through the output layer, and the sent-letter activity.

#ifndef OV_LETTERS_LETTER_PRINT_H_
#define OV_LETTERS_LETTER_PRINT_H_

#include "platform/coding.h"
#include "store/record_manager.h"

namespace ov::letters {

// Prints the page letter `header` (pages in `p6`, form in `parm`) for `contact`: the printer
// selection screen first (nothing more unless it is confirmed with F9), the form
// (message 152 when missing), its pages in chain order (message 177 when one is missing or
// the chain is broken), then the output opened, the start codes, the form check, the
// address block and the letter. When the letter-logging switch is on, the output went to a
// printer port, a file, a PDF file or e-mail, and the letter was written whole (not stopped,
// no failed write, the output opened), the sent letter is logged (sent_letter.h).
void PrintForContact(ByteSpan contact, ConstByteSpan header, store::Handle p6, store::Handle parm);

}  // namespace ov::letters

#endif  // OV_LETTERS_LETTER_PRINT_H_
