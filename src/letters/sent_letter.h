// The sent-letter activity: the record in P4.DAT that a letter was printed (code "LTS"),
// faxed ("FXS") or sent as the next letter of an automatic chain ("ALS") for a contact, so
// the contact's activities show what it was sent.

#ifndef OV_LETTERS_SENT_LETTER_H_
#define OV_LETTERS_SENT_LETTER_H_

#include <string_view>

#include "platform/coding.h"
#include "store/record_manager.h"

namespace ov::letters {

enum class SentBy { kPrinted, kFaxed, kAutomatic };

// Writes the sent-letter activity of the letter `header` (a LetterHeader) for `contact`,
// dated today, to P4.DAT (`p4`, open for writing): code LTS (FXS for a fax, ALS for an
// automatic letter, whose second comment line is `second_line`), the letter's
// amount, as account rep the user when owner checks are on else the contact's owner code,
// the contact's company number, and the comment "Sent letter: NAME DESCRIPTION" (with " via
// FAX" for a fax). Its sequence character is the first from 0 up whose key is free, unless
// an activity of the contact on that date found first is this same one (length, code to
// amount and comment alike), which is written over: a letter sent twice on a day is logged
// once. Nothing is written when all 256 are taken. Then, when the user may change the
// contact, the contact in memory gets today and the code as its latest activity, and today
// as its earliest when that is blank or not earlier. Returns true when the contact changed
// (the caller writes it). File errors other than 4 go to the file-error screen.
bool LogSentLetter(store::Handle p4, ByteSpan contact, ConstByteSpan header,
                   SentBy via = SentBy::kPrinted, std::string_view second_line = {});

}  // namespace ov::letters

#endif  // OV_LETTERS_SENT_LETTER_H_
