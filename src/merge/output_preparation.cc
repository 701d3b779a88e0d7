/*
 * Settles where output goes and which paper it needs before letters or reports are printed. The
 * destination is written into the session's printer definition, which the later port tests read,
 * so it must be taken before the form check or a sheet wait. The form read from its record then
 * drives the loaded-form question, the alignment test and the single-sheet waits. Unattended runs
 * show messages without waiting.
 */
#include "merge/output_preparation.h"

#include <algorithm>
#include <array>

#include "external/output.h"
#include "external/printer_codes.h"
#include "external/printer_records.h"
#include "external/printer_selection.h"
#include "messages/messages.h"
#include "records/form_record.h"
#include "session/session.h"

namespace ov::merge {
using records::FormField;

void Say(bool attended, int number, messages::MessageArgs args) {
  if (attended) {
    (void)messages::Ask(number, args);
  } else {
    messages::ShowMessageAt(22, 1, TheSession().colours.message, number, args);
  }
}

bool ReadForm(store::Handle parm, std::string_view name, bool attended, OutputForm* form) {
  std::array<Byte, records::kFormRecordSize> record{};
  if (store::ReportFileError("read", parm,
                             store::ReadRecord(parm, records::FormKey(name), record)) != 0) {
    Say(attended, kMessageNoForm);
    return false;
  }
  // The name is kept as the key spells it, without its leading kind letter, so that it compares
  // equal with the session's loaded form id.
  form->name = records::FormKey(name).substr(1);
  const int labels = layout::GetSignedWord(record, FormField("labels across"));
  // A count outside 1 to 4 becomes 1: 0 and 7 both give one label across.
  form->labels_across = labels >= 1 && labels <= 4 ? labels : 1;
  // Lines and width are taken as stored, even zero or negative; code that uses them has to bound
  // them, as CheckForm does for the width.
  form->lines_per_page = layout::GetSignedWord(record, FormField("lines per page"));
  form->width = layout::GetSignedWord(record, FormField("width"));
  // Only 'N' means single sheets; a blank or other value counts as continuous paper.
  form->single_sheets = layout::GetByte(record, FormField("continuous")) == 'N';
  form->always_align = layout::GetByte(record, FormField("always align")) == 'Y';
  return true;
}

bool TakeOutput(Byte destination, std::string_view printer_id, std::string_view file_name,
                store::Handle parm, bool attended, int no_destination) {
  // F9 is eight keys after F1, at 0x100 a key as in PC scan codes.
  constexpr console::KeyCode kKeyF9 = console::kKeyF1 + 0x800;
  Session& s = TheSession();
  if (destination < '$') {
    if (!attended) {
      Say(false, no_destination);
      return false;
    }
    // After F9 the arguments are not stored: the definition stays as the selection screen left it.
    if (external::PrinterSelectionScreen(external::kCallerTaskSteps) != kKeyF9) {
      s.abort_flag = 1;
      return false;
    }
    return true;
  }
  const ByteSpan definition(s.printer_definition);
  layout::PutByte(definition, external::PrinterField("destination"), destination);
  layout::PutText(definition, external::PrinterField("printer id"), printer_id);
  // End() is the position just past the id, so this zero ends it without costing a character of
  // the field.
  definition[external::PrinterField("printer id").End()] = 0;
  layout::PutText(definition, external::PrinterField("file name"), file_name);
  const char d = static_cast<char>(destination);
  if (d == external::kToScreen || d == external::kToEmail) {
    external::SetPlainLineCodes();
  } else if (d == external::kToPdf) {
    // Clears codes left by an earlier output, since the definition lasts for the session.
    ByteSpan codes = layout::Bytes(definition, external::PrinterField("codes"));
    std::fill(codes.begin(), codes.begin() + external::PrinterField("codes").Size(), Byte{0});
  } else if (!external::TakePrinterCodes(parm, attended)) {
    return false;
  }
  return true;
}

bool ToPrinterPort() {
  const Byte destination = layout::GetByte(ConstByteSpan(TheSession().printer_definition),
                                           external::PrinterField("destination"));
  return destination >= '1' && destination <= '3';
}

int CheckForm(const OutputForm& form, const FormCheck& check) {
  Session& s = TheSession();
  if (!ToPrinterPort()) return 0;
  const bool other_form = s.loaded_form_id != form.name;
  // Letters pass offer_alignment as false, so for them an always-align form already loaded raises
  // no question.
  if (!other_form && !(check.offer_alignment && form.always_align)) return 0;
  // Esc leaves before the loaded form is changed, so the next check asks again.
  if (check.ask && messages::Ask(kMessagePutForm, {form.name}) == console::kKeyEsc) return 27;
  s.loaded_form_id = form.name;
  if (!check.ask || !check.offer_alignment) return 0;
  const std::string xs(static_cast<std::size_t>(std::max(form.width, 1)), 'X');
  // Setting bit 0x20 folds 'Y' to 'y', so either case repeats the test.
  while ((messages::Ask(kMessageAlignmentTest) | 0x20) == 'y') {
    external::SendLine(xs);
    // With 66 lines this sends 64 empty ones between the two X lines, filling the form exactly. At
    // 2 lines or fewer the loop does nothing and both X lines still print.
    for (int i = 0; i < form.lines_per_page - 2; ++i) external::SendLine("");
    external::SendLine(xs);
  }
  return 0;
}

int WaitForSheet(const OutputForm& form) {
  if (!form.single_sheets || !ToPrinterPort()) return 0;
  return WaitForSheet();
}

int WaitForSheet() { return messages::Ask(kMessageNextSheet) == console::kKeyEsc ? 27 : 0; }

int PrintCopies(int copies, bool attended, const std::function<int(int copy)>& print) {
  if (copies < 1) {
    Say(attended, kMessageBadCopies, {copies});
    return kMessageBadCopies;
  }
  for (int copy = 1; copy <= copies; ++copy) {
    // Sent before the second and later copies, so 3 copies get 2 page ends and nothing follows the
    // last.
    if (copy > 1) (void)external::SendCode(external::kCodePageEnd);
    if (print(copy) != 0) return 27;
  }
  return 0;
}

}  // namespace ov::merge
