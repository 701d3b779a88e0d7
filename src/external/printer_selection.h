// The printer selection screen "PRINTR" of CONTROL.SYS: the user chooses the destination of
// the output (a printer port, a file, the screen, e-mail), the printer definition and the
// output file. The choice is remembered in PARM.SYS per user and per caller (printer_records.h
// kCaller...) and offered again the next time.

#ifndef OV_EXTERNAL_PRINTER_SELECTION_H_
#define OV_EXTERNAL_PRINTER_SELECTION_H_

#include "platform/console/keys.h"
#include "store/record_manager.h"

namespace ov::external {

// Shows the screen over the current printer definition (the session's), starting from the
// user's last choice for `caller` (0-3). Fields: 0 destination, 1 printer id, 2 file name;
// which may be entered follows the destination: only the destination for the screen and
// e-mail (offsets 1-38 then zero bytes), destination and printer id for a printer port (a
// digit whose port record "x" + digit exists; a blank printer id becomes the port's default
// from the options record), all three for a file, only the destination for anything else.
//
// F9 confirms: for the screen and e-mail codes 0 and 1 become a form feed and a line end;
// otherwise the printer definition's codes and ready test are copied (a missing one clears
// them and asks message 44, and entry goes on at the printer id); a file destination without
// a name asks message 490 and goes on at the name. A confirmed choice is written to the
// user's printer choices. The screen definition and the screen are put back in every case.
//
// Returns F9 when the user confirmed a usable choice (the current printer definition is then
// complete), Esc or F10 when the user left, 27 when memory for the screen could not be had
// (message 30).
console::KeyCode PrinterSelectionScreen(int caller);

// Copies into the current printer definition the codes and ready test of the printer
// definition its printer id names (PARM.SYS, `parm` open). False when there is none: the
// codes are cleared and message 44 names the id, asked when `ask`, else shown on the
// message line.
bool TakePrinterCodes(store::Handle parm, bool ask);

}  // namespace ov::external

#endif  // OV_EXTERNAL_PRINTER_SELECTION_H_
