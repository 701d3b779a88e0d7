#include "letters/letter_print.h"

#include <memory>
#include <string>
#include <string_view>

#include "external/output.h"
#include "external/printer_records.h"
#include "external/printer_selection.h"
#include "letters/letter_run.h"
#include "letters/sent_letter.h"
#include "messages/messages.h"
#include "platform/dos/path_text.h"
#include "records/field_dictionary.h"
#include "records/letter_records.h"
#include "session/session.h"
#include "store/scoped_file.h"

namespace ov::letters {
namespace {

// The destinations a sent letter is logged for: printer ports, a file, e-mail, a PDF file.
constexpr std::string_view kLoggedDestinations = "123EFP";

char Destination() {
  return static_cast<char>(layout::GetByte(ConstByteSpan(TheSession().printer_definition),
                                           external::PrinterField("destination")));
}

// Prints the letter; true when it was written whole.
bool Print(ByteSpan contact, ConstByteSpan header, store::Handle p5, store::Handle p6,
           store::Handle parm) {
  const Session& s = TheSession();
  store::ScopedFile ddb(dos::JoinPath(s.database_dir, records::kContactDictionaryFile),
                        store::kOpenReadOnly);
  store::ScopedFile p3(dos::JoinPath(s.database_dir, "P3.DAT"), store::kOpenReadOnly);
  auto dictionary = std::make_unique<records::DictionaryBlock>();
  if (!records::LoadDictionary(records::kContactDictionaryFile, dictionary.get())) return false;
  const store::Handle none = 0;
  LetterRun run(*dictionary, {.ddb = ddb.ok() ? ddb.handle() : none,
                              .p3 = p3.ok() ? p3.handle() : none,
                              .p5 = p5,
                              .p6 = p6,
                              .parm = parm});
  if (!run.Load(layout::GetText(header, records::LetterField("name")), /*attended=*/true)) {
    return false;
  }
  bool written = run.Open(/*append=*/false, /*ask_form=*/true) == 0;
  if (written) {
    const int printed = run.Print(contact, 1, 1);
    if (printed != 0 && printed != 27) (void)messages::Ask(printed);
    written = printed == 0;
  }
  (void)run.Close();
  return written && !external::OutputFailed();
}

}  // namespace

void PrintForContact(ByteSpan contact, ConstByteSpan header, store::Handle p5, store::Handle p6,
                     store::Handle parm) {
  if (external::PrinterSelectionScreen(external::kCallerLetters) != console::FunctionKey(9)) {
    return;
  }
  if (!Print(contact, header, p5, p6, parm) || TheSession().letter_logging == 0) return;
  if (kLoggedDestinations.find(Destination()) == std::string_view::npos) return;
  // P4.DAT is opened here: the screens that open the letters screen may have closed it.
  store::ScopedFile p4(dos::JoinPath(TheSession().activity_dir, "P4.DAT"), store::kOpenNormal);
  if (!p4.ok()) {
    (void)store::ReportFileError("open P4.DAT", 0, p4.status());
    return;
  }
  (void)LogSentLetter(p4.handle(), contact, header, SentBy::kPrinted);
}

}  // namespace ov::letters
