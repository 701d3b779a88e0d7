// Getting printed output ready, shared by letters and reports: the form, the question of
// whether the right form is in the printer, the alignment test, single sheets and copies.
// Everything here acts on the current printer definition (the session's) and the output
// layer (external/output.h).

#ifndef OV_MERGE_OUTPUT_PREPARATION_H_
#define OV_MERGE_OUTPUT_PREPARATION_H_

#include <functional>
#include <string>
#include <string_view>

#include "messages/messages.h"
#include "platform/coding.h"
#include "session/session.h"
#include "store/record_manager.h"

namespace ov::merge {

constexpr int kMessageNoForm = 152;
constexpr int kMessageNextSheet = 153;
constexpr int kMessagePutForm = 154;
constexpr int kMessageAlignmentTest = 155;
constexpr int kMessageBadCopies = 178;
constexpr int kCodeBeforeReport = 24;
constexpr int kCodeAfterReport = 25;

// Shows message `number`: asked when `attended`, so the user reads it and presses a key;
// otherwise written on the message line, and the work goes on.
void Say(bool attended, int number, messages::MessageArgs args = {});

struct OutputForm {
  std::string name;  // 6 characters
  int labels_across = 1;
  int lines_per_page = 66;
  int width = 80;
  bool single_sheets = false;
  bool always_align = false;
};

// Reads the FormRecord "F" + name from PARM.SYS (`parm`, open). False, with message 152
// asked when `attended` (else shown on the message line), when it is missing.
bool ReadForm(store::Handle parm, std::string_view name, bool attended, OutputForm* form);

// Makes the current printer definition the output's: its destination, printer id and file
// name. A destination below '$' (none chosen) opens the printer selection screen when
// `attended` (only F9 there goes on; otherwise the abort flag is set); unattended it tells
// message `no_destination`. The screen and e-mail take plain line codes, a PDF none (lines
// and pages only), the others the printer definition's codes from PARM.SYS (`parm`). True
// when the output is ready to open.
bool TakeOutput(Byte destination, std::string_view printer_id, std::string_view file_name,
                store::Handle parm, bool attended, int no_destination);

// True when the output goes to a printer port ('1'-'3').
bool ToPrinterPort();

struct FormCheck {
  bool ask = true;              // false: unattended, no questions
  bool offer_alignment = true;  // reports; letters only name the form
};

// The form check before printing to a printer port: when the form in the printer (the
// session's loaded form) is another, or the form must always be aligned (with
// offer_alignment), message 154 names the form (Esc: 27) and the form becomes the loaded
// one; then, with offer_alignment, while message 155 is answered Y an alignment test is
// printed: a line of 'X' as wide as the form, lines - 2 empty lines and another line of 'X'.
// Without `ask` the form is taken as loaded and nothing is asked. 0 to go on, 27 to stop.
int CheckForm(const OutputForm& form, const FormCheck& check);

// Message 153 before a sheet, when the form has single sheets and the output goes to a
// printer port (WaitForSheet(form)); the plain WaitForSheet() asks it unconditionally.
// 0, or 27 after Esc.
int WaitForSheet(const OutputForm& form);
int WaitForSheet();

// Prints `copies` copies, code 0 between them: `print` is called with the copy number from 1
// and returns 0 or 27 (stop). Copies below 1 are refused with message 178 (asked when
// `attended`) and nothing is printed. Returns 0, 27 when a copy stopped, 178 when refused.
int PrintCopies(int copies, bool attended, const std::function<int(int copy)>& print);

}  // namespace ov::merge

#endif  // OV_MERGE_OUTPUT_PREPARATION_H_
