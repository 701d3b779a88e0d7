// The activity that records a letter sent to a contact: "LTS" printed, "FXS" faxed, "ALS"
// sent by the automatic letters. One function for every place a letter goes out from.

#ifndef OV_ACTIVITIES_SENT_LETTER_H_
#define OV_ACTIVITIES_SENT_LETTER_H_

#include <string_view>

#include "platform/coding.h"

namespace ov::activities {

enum class SentLetter { kPrinted, kFaxed, kAutomatic };

// Writes today's activity of `contact` for the letter `header` (records/letter_records.h) to
// P4.DAT of the activity directory, opened here unless it is open already. Key: the contact's
// number, today, a sequence character from '0'; code "LTS", "FXS" or "ALS"; the amount the
// letter's; the rep the user when owners are checked, else the contact's owner; the contact's
// company number. Comment line 1 "Sent letter: <name> <description>" (with " via FAX" when
// faxed), line 2 `second_line`. An activity of that day with the same code, fields, length
// and first line is written over, so a letter sent twice on one day is logged once.
// When the user may change the contact, its latest activity becomes today's with the code,
// and its earliest today when that is empty or not earlier. False when P4.DAT cannot be
// opened or written (reported through the file-error screen).
bool LogSentLetter(ByteSpan contact, ConstByteSpan header, SentLetter how,
                   std::string_view second_line = "");

}  // namespace ov::activities

#endif  // OV_ACTIVITIES_SENT_LETTER_H_
