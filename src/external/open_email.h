// Opening e-mail output: the "EMAIL " form of CONTROL.SYS over the e-mail form record of
// EMAIL.SYS (recipients, subject, four message lines), an entry for the e-mail appended to
// the user's gateway log (gateway_log.h), and a new message file that receives the output.

#ifndef OV_EXTERNAL_OPEN_EMAIL_H_
#define OV_EXTERNAL_OPEN_EMAIL_H_

#include "external/output_sink.h"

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

}  // namespace ov::external

#endif  // OV_EXTERNAL_OPEN_EMAIL_H_
