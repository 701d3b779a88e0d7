// The output layer: everything the program prints (reports, letters, activity print-outs,
// faxes) goes through these calls to the destination of the current printer definition
// (session's printer_definition): a printer port '1'-'3', a file 'F', the screen 'S',
// e-mail 'E' or a PDF file 'P'. One output is open at a time: OpenOutput, then codes, text and
// lines, then CloseOutput, which callers call in every case, also when OpenOutput failed.
//
// A failing write (a device error, a full disk, a port command that failed) asks message
// 499 once, sets the session's abort flag, and drops every later send until the next open.
// A file or an e-mail message file holds bytes back and writes them in large pieces, so a
// failure may show at a later send, at FlushOutput or at CloseOutput.

#ifndef OV_EXTERNAL_OUTPUT_H_
#define OV_EXTERNAL_OUTPUT_H_

#include <string_view>

#include "platform/console/keys.h"

namespace ov::external {

// Screen output's rows and columns.
constexpr int kFirstOutputRow = 4;
constexpr int kLastOutputRow = 20;
constexpr int kFirstOutputColumn = 1;
constexpr int kLastOutputColumn = 78;

// Opens the output. Clears the write-failed and abort flags first. By destination:
//   '1'-'3'  the printer port (output_sink.h); sends codes 23, 5 and 9;
//   'F'      the file name (blanks around it removed): a ">>" in it is removed and the file
//            appended to, otherwise it is replaced; sends codes 23, 5 and 9;
//   'S'      clears rows 4-20, columns 1-78; output starts at row 4, column 1;
//   'E'      open e-mail (open_email.h); when that fails or is cancelled sets the abort flag
//            and returns 1; otherwise clears the rows as for 'S';
//   'P'      a PDF file named as for 'F' (pdf_document.h), written when the output closes:
//            code 1 ends a line, code 0 a page, other codes are left out;
//   other    nothing is opened; sends then do nothing.
// With `append` a file ('F') is appended to as with ">>" (a run that goes on where it
// stopped). A `host_file` path given is the file of an 'F' destination in place of the file
// name (a private print file, whose path may be longer than that field). Returns 0 when the output
// is ready, 1 when it failed. A port or file that cannot be opened gives 1 without the abort flag:
// the first code or text sent to it fails as a write error.
int OpenOutput(bool append = false, std::string_view host_file = {});

// Sends printer code n. Screen: code 0, or any code once the row has reached 20, asks message
// 20, clears the rows and starts again at row 4, and returns the key answered; code 1 moves to
// the next row, column 1. Other destinations: the code's bytes (printer_codes.h CodeBytes).
// Returns 0 apart from the screen's page end. Nothing after a write failure.
console::KeyCode SendCode(int n);

// Sends text without a line end. Screen: cut to end by column 78, shown at the current row
// and column in the highlight colour, the column advanced by its length. Other destinations:
// the text with characters 128-159 translated through the printer character table (the
// caller's text is not changed). Nothing after a write failure.
void SendText(std::string_view text);

// SendText, then SendCode(1).
void SendLine(std::string_view text);

// Closes the output. Screen: asks message 40 and returns the key. E-mail: closes the message
// file. Port or file: sends codes 0 and 23, then closes. PDF: writes the file (a failure
// asks message 499). Returns 0 but for the screen.
console::KeyCode CloseOutput();

// Writes what a file or e-mail output holds back. False when a write of this output failed
// (now or before: message 499 was asked and the abort flag set), true otherwise.
bool FlushOutput();

// True when a write of the output opened last failed (message 499 was asked), also when it
// failed as the output closed (a PDF is written only then).
bool OutputFailed();

// Only for a port destination whose ready test is '1': while the port reports a problem asks
// its message (41 not selected, 42 out of paper, 43 I/O error); Esc gives 27, any other key
// tests again. 0 when ready or not tested.
int CheckPrinterReady();

}  // namespace ov::external

#endif  // OV_EXTERNAL_OUTPUT_H_
