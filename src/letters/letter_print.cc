#include "letters/letter_print.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "external/opened_file.h"
#include "external/output.h"
#include "external/printer_records.h"
#include "external/printer_selection.h"
#include "letters/sent_letter.h"
#include "merge/address_block.h"
#include "merge/letter_printer.h"
#include "merge/output_preparation.h"
#include "messages/messages.h"
#include "platform/dos/path_text.h"
#include "records/field_dictionary.h"
#include "records/letter_pages.h"
#include "records/letter_records.h"
#include "session/session.h"

namespace ov::letters {
namespace {

using records::LetterField;

// The destinations a sent letter is logged for: printer ports, a file, e-mail, a PDF file.
constexpr std::string_view kLoggedDestinations = "123EFP";

char Destination() {
  return static_cast<char>(layout::GetByte(ConstByteSpan(TheSession().printer_definition),
                                           external::PrinterField("destination")));
}

// Prints the letter on the open output; true when it was written whole.
bool PrintOpened(ByteSpan contact, ConstByteSpan header, const merge::OutputForm& form,
                 const std::vector<records::StoredPage>& pages) {
  const Session& s = TheSession();
  external::OpenedFile ddb(dos::JoinPath(s.database_dir, records::kContactDictionaryFile),
                           store::kOpenReadOnly);
  external::OpenedFile p3(dos::JoinPath(s.database_dir, "P3.DAT"), store::kOpenReadOnly);
  auto dictionary = std::make_unique<records::DictionaryBlock>();
  if (!records::LoadDictionary(records::kContactDictionaryFile, dictionary.get())) return false;
  merge::MergeValues values(*dictionary, ddb.ok() ? ddb.handle() : 0, p3.ok() ? p3.handle() : 0);
  values.SetContact(contact);
  values.SetRecordCount(1);
  if (external::CheckPrinterReady() != 0) return false;
  const merge::LetterGeometry geometry = merge::BoundedGeometry(
      layout::GetSignedWord(header, LetterField("left margin")),
      layout::GetSignedWord(header, LetterField("right margin")), form.lines_per_page);
  merge::SendLetterStart(geometry);
  if (merge::CheckForm(form, {.ask = true, .offer_alignment = false}) != 0) return false;
  merge::AddressBlockBuilder addresses(p3.ok() ? p3.handle() : 0);
  values.SetAddressBlock(addresses.Build(
      contact, values, layout::GetByte(header, LetterField("company address")) == 'Y'));
  const int printed = merge::PrintLetter(
      pages, geometry, values, {.wait_between = form.single_sheets && merge::ToPrinterPort()});
  if (printed != 0 && printed != 27) (void)messages::Ask(printed);
  return printed == 0;
}

}  // namespace

void PrintForContact(ByteSpan contact, ConstByteSpan header, store::Handle p6, store::Handle parm) {
  if (external::PrinterSelectionScreen(external::kCallerLetters) != console::FunctionKey(9)) {
    return;
  }
  merge::OutputForm form;
  if (!merge::ReadForm(parm, layout::GetText(header, LetterField("form")), true, &form)) return;
  const merge::LetterGeometry geometry = merge::BoundedGeometry(1, 1, form.lines_per_page);
  std::vector<records::StoredPage> pages;
  if (records::ReadPageChain(p6, header, geometry.lines_per_page, &pages) !=
          records::ChainStatus::kComplete ||
      pages.empty()) {
    (void)messages::Ask(merge::kMessageMissingPage);
    return;
  }
  const bool opened = external::OpenOutput() == 0;
  const bool written = opened && PrintOpened(contact, header, form, pages);
  (void)external::CloseOutput();
  if (!written || external::OutputFailed() || TheSession().abort_flag != 0) return;
  if (TheSession().letter_logging == 0) return;
  if (kLoggedDestinations.find(Destination()) == std::string_view::npos) return;
  // P4.DAT is opened here: the screens that open the letters screen may have closed it.
  external::OpenedFile p4(dos::JoinPath(TheSession().activity_dir, "P4.DAT"), store::kOpenNormal);
  if (!p4.ok()) {
    (void)store::ReportFileError("open P4.DAT", 0, p4.status());
    return;
  }
  (void)LogSentLetter(p4.handle(), contact, header, SentBy::kPrinted);
}

}  // namespace ov::letters
