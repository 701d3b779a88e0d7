// Automatic letters: a contact holds the name of the next letter of a chain and the date it
// is due (records/contact_record.h "next letter", "next letter date"); each letter's header
// names the letter that follows it and the days to wait ("next letter", "days to next").
// Sending a letter of the chain logs an ALS activity and moves the contact on to the next.
//
// The ALS activities are also what tells a letter sent from one not sent: a contact whose
// activities hold the ALS of its next letter dated on or after that letter's due date has
// been sent it, so a run that stopped (or a contact left locked) between the letter and the
// contact's advance never sends it a second time.

#ifndef OV_LETTERS_AUTO_LETTER_H_
#define OV_LETTERS_AUTO_LETTER_H_

#include <string>
#include <string_view>

#include "forms/dates.h"
#include "platform/coding.h"
#include "records/database_files.h"

namespace ov::letters {

// The next letter named in a contact, blanks trimmed; "" when none.
std::string NextLetterOf(ConstByteSpan contact);

// The date the following letter is due when a letter with `days` to its next is sent on
// `today`: "YYYYMMDD", `days` on, moved off a weekend in the direction of the count; 8
// blanks when there is no next letter (`next` blank) or `days` is 0.
std::string NextSendDate(const forms::CalendarDate& today, std::string_view next, int days);

// True when the contact has a next letter and its date (`today`, "YYYYMMDD", or earlier)
// has come; a blank date is due at once.
bool IsDue(ConstByteSpan contact, std::string_view today);

// True when P4.DAT (`p4`) holds the ALS activity of the contact's next letter dated on or
// after that letter's due date (today when the date is blank): the letter went already.
// File errors other than 4 go to the file-error screen.
bool WasSent(store::Handle p4, ConstByteSpan contact, std::string_view today);

// Logs the ALS activity of the letter `header` for `contact`, dated today: "Sent letter:
// NAME DESCRIPTION", and when the letter has a next one with a date, "Next letter: NAME to
// be sent on MM/DD/YYYY" (letters/sent_letter.h: one sent twice on a day is logged once).
// REQUIRES: files.p4 open for writing.
void LogAutoLetter(const records::DatabaseFiles& files, ByteSpan contact, ConstByteSpan header);

// Moves `contact` (a contact buffer, kContactBufferSize bytes) on from the letter `header`
// it was sent: its next letter becomes the header's next letter and its date NextSendDate
// from today; when the user may change the contact its activity summary is computed again
// from its activities (earliest date, latest date and code). Nothing is written: the caller
// writes the contact. REQUIRES: files.p1 and files.p4 open.
void AdvanceContact(const records::DatabaseFiles& files, ByteSpan contact, ConstByteSpan header);

}  // namespace ov::letters

#endif  // OV_LETTERS_AUTO_LETTER_H_
