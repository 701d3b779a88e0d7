// The letter viewer: the letter an activity records as sent ("Sent letter: NAME ..."), shown
// as it stands now, page letters from their pages and word-processor letters from their
// document (document_text.h), 17 lines at a time between marks of its start, its page ends
// and its end.

#ifndef OV_LETTERS_LETTER_VIEWER_H_
#define OV_LETTERS_LETTER_VIEWER_H_

#include <string>
#include <string_view>
#include <vector>

#include "letters/document_text.h"
#include "records/activity_record.h"

namespace ov::letters {

constexpr int kMessageLetterMissing = 260;
constexpr int kMessageNoDocumentFile = 650;
constexpr int kMessageUnknownDocument = 652;

// Marks among the viewer's lines: the first character of a mark line.
constexpr char kStartMark = '\1';
constexpr char kPageEndMark = '\2';
constexpr char kEndMark = '\3';

// The lines the viewer shows for letter `name`: a start mark "Start of Letter NAME", each
// page's lines, each followed by "End of Page N", and an end mark "End of Letter NAME". A
// line longer than 78 characters is broken at its last blank within them (at 78 when it has
// none) and the rest carried to the next line.
std::vector<std::string> ViewLines(std::string_view name, const DocumentPages& pages);

// The name of the letter a comment line names: the 6 characters after "LETTER: " in any
// case; empty when it names none.
std::string LetterNamed(std::string_view comment);

// Shows the letter the activity's first comment line names (message 260 when it is not
// stored, 650 when its document cannot be read, 652 when the document is of no known kind).
// Enter and Down scroll a line on, Up a line back, PgDn and PgUp 17 lines; Esc or F10 leave.
// The screen is put back afterwards.
void ViewLetter(const records::ActivityWorkingForm& activity);

}  // namespace ov::letters

#endif  // OV_LETTERS_LETTER_VIEWER_H_
