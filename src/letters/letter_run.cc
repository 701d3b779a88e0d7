/*
 * Prints a stored letter for a series of contacts over one open output. The calls go Load, Open,
 * then Print for each contact, then Close; another letter may be loaded while the output is open,
 * followed by Continue. Three flags carry the state: loaded_ says the letter is complete, open_
 * that Close has work to do, and printed_any_ that a page end is due before the next letter.
 */
#include "letters/letter_run.h"

#include "external/output.h"
#include "external/printer_records.h"
#include "merge/letter_printer.h"
#include "messages/messages.h"
#include "session/session.h"

namespace ov::letters {
using records::LetterField;

LetterRun::LetterRun(const records::DictionaryBlock& dictionary, const LetterFiles& files)
    : files_(files), values_(dictionary, files.ddb, files.p3), address_(files.p3) {}

// Covers callers that leave early; after an explicit Close it does nothing.
LetterRun::~LetterRun() { (void)Close(); }

bool LetterRun::Load(std::string_view name, bool attended) {
  // Cleared first, so that a failed reload does not leave the earlier letter marked as ready.
  loaded_ = false;
  const std::string key = records::LetterKey(name);
  if (store::ReportFileError("read", files_.p5, store::ReadRecord(files_.p5, key, header_)) != 0 ||
      layout::GetByte(header_, LetterField("kind")) != records::kLetterKind) {
    merge::Say(attended, kMessageNoLetter, {key.substr(1)});
    return false;
  }
  if (!merge::ReadForm(files_.parm, layout::GetText(header_, LetterField("form")), attended,
                       &form_)) {
    return false;
  }
  // Needs the form just read, whose lines per page bound the geometry; the page chain is then read
  // with the bounded value.
  geometry_ = merge::BoundedGeometry(layout::GetSignedWord(header_, LetterField("left margin")),
                                     layout::GetSignedWord(header_, LetterField("right margin")),
                                     form_.lines_per_page);
  switch (records::ReadPageChain(files_.p6, header_, geometry_.lines_per_page, &pages_)) {
    case records::ChainStatus::kComplete:
      loaded_ = true;
      return true;
    case records::ChainStatus::kMissing:
      merge::Say(attended, merge::kMessageMissingPage);
      return false;
    case records::ChainStatus::kBroken:
      merge::Say(attended, kMessagePagesInCircle, {key.substr(1)});
      return false;
  }
  return false;
}

int LetterRun::Open(bool append, bool ask_form, std::string_view host_file) {
  // Set before the output is opened, so that Close calls CloseOutput even when opening failed or
  // the user stopped.
  open_ = true;
  printed_any_ = false;
  if (external::OpenOutput(append, host_file) != 0) return 1;
  if (external::CheckPrinterReady() == 27) return 27;
  merge::SendStartCode();
  return loaded_ ? Continue(ask_form) : 0;
}

int LetterRun::Continue(bool ask_form) {
  merge::SendMargins(geometry_);
  return merge::CheckForm(form_, {ask_form, false});
}

int LetterRun::Print(ByteSpan contact, long count, int copies) {
  values_.SetContact(contact);
  // The values are set before the address block is built, because Build is given values_ as well
  // as the contact.
  values_.SetRecordCount(count);
  values_.SetAddressBlock(address_.Build(
      contact, values_, layout::GetByte(header_, LetterField("company address")) == 'Y'));
  // Single sheets matter only at a printer port; a file or e-mail has no sheet to wait for.
  const merge::LetterSheets sheets{form_.single_sheets && merge::ToPrinterPort()};
  for (int copy = 0; copy < copies; ++copy) {
    // The page end goes between letters, not after the last: two contacts with two copies each
    // make four letters and three codes.
    if (printed_any_) (void)external::SendCode(external::kCodePageEnd);
    printed_any_ = true;
    if (merge::WaitForSheet(form_) != 0) return 27;
    if (const int result = merge::PrintLetter(pages_, geometry_, values_, sheets); result != 0) {
      return result;
    }
  }
  // The letter counts as written once the output took it.
  if (!external::FlushOutput()) return 27;
  // An abort raised while printing counts as a stop even though the text was written.
  return TheSession().abort_flag != 0 ? 27 : 0;
}

console::KeyCode LetterRun::Close() {
  if (!open_) return 0;
  open_ = false;
  return external::CloseOutput();
}

}  // namespace ov::letters
