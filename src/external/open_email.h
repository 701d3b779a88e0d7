// Opening e-mail output: the "EMAIL " form of CONTROL.SYS over the e-mail form record of
// EMAIL.SYS (recipients, subject, four message lines), an entry for the e-mail appended to
// the user's gateway log (gateway_log.h), and a new message file that receives the output.

#ifndef OV_EXTERNAL_OPEN_EMAIL_H_
#define OV_EXTERNAL_OPEN_EMAIL_H_

#include <array>
#include <string>
#include <vector>

#include "external/email_records.h"
#include "external/output_sink.h"
#include "store/record_manager.h"

namespace ov::external {

// Sets codes 0 and 1 to a form feed and a line end, then lets the user fill in the form.
// F2 clears every field; Esc gives up; F9 sends: the form is written back to EMAIL.SYS as the
// next defaults, a new message file "e%03dm%s.txt" is created in the current directory (and
// held locked for writing while it is open, so that the gateway leaves it until it is
// complete), and the entry naming it is appended to the log under the log's first-byte lock;
// while the lock cannot be had, a key pressed asks message 80, where Esc gives up. The screen
// definition and the screen are put back in every case.
//
// True when *message_file is open for the output. False, with nothing left open or created:
// when the user gave up at the form; when EMAIL.SYS cannot be opened (message 328), no
// recipient was given (329) or the user gave up on the locked log (80), each of which also
// makes the destination the screen; and when the entry cannot be written (message 499).
bool OpenEmail(OutputSink* message_file);

// The steps of OpenEmail, for output made without the form (an export):

// What an entry says besides its message file.
struct EmailContent {
  std::string subject;
  std::array<std::string, kMessageLines> lines;
  std::array<std::string, kFormRecipients> recipients;  // ids; blank ones are passed over
};

// Creates a message file that did not exist in the current directory, numbered from the
// process id's digits upwards, and locks it for writing. Its name, or "" when none could be
// made.
std::string CreateMessageFile(OutputSink* file);

// The lines of the log entry naming `message_file`: the "F" line, "TEXPORT" when `exported`,
// the subject and message lines, the "D" lines of the recipients (groups replaced by their
// members, from EMAIL.SYS open as `email`) and the end line.
std::vector<std::string> EntryLines(store::Handle email, const EmailContent& content,
                                    const std::string& message_file, bool exported);

enum class Appended { kDone, kGaveUp, kFailed };

// Appends the entry to the user's log under its first-byte lock; while the lock cannot be
// had, a key pressed asks message 80, where Esc gives up.
Appended AppendEntry(const std::vector<std::string>& lines);

}  // namespace ov::external

#endif  // OV_EXTERNAL_OPEN_EMAIL_H_
