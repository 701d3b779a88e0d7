/*
 * Sends one letter to one contact by printing, merging or faxing it, and logs it afterwards. Each
 * entry point opens its own MergeInputs, loads the letter into a run object, sends it, and calls
 * Log only when the sending succeeded and letter logging is on. The caller keeps ownership of the
 * P5, P6 and PARM handles, while the other files are opened here and closed on return.
 */
#include "letters/letter_print.h"

#include <memory>
#include <string>
#include <string_view>

#include "external/output.h"
#include "external/printer_records.h"
#include "external/printer_selection.h"
#include "letters/fax_run.h"
#include "letters/letter_run.h"
#include "letters/sent_letter.h"
#include "letters/word_processor_merge.h"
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

// The files and dictionary a merge for one contact reads beside the caller's.
struct MergeInputs {
  // Only the dictionary decides whether the inputs are usable; a DDB.SYS or P3.DAT that does not
  // open leaves `loaded` untouched.
  MergeInputs()
      : ddb(dos::JoinPath(TheSession().database_dir, records::kContactDictionaryFile),
            store::kOpenReadOnly),
        p3(dos::JoinPath(TheSession().database_dir, "P3.DAT"), store::kOpenReadOnly),
        dictionary(std::make_unique<records::DictionaryBlock>()),
        loaded(records::LoadDictionary(records::kContactDictionaryFile, dictionary.get())) {}
  // Handle 0 stands for a file that is not open; FaxDialString, for one, then leaves the rep's
  // parts empty.
  store::Handle ddb_handle() const { return ddb.ok() ? ddb.handle() : store::Handle{0}; }
  store::Handle p3_handle() const { return p3.ok() ? p3.handle() : store::Handle{0}; }

  // The order of these members matters: `loaded` is initialised by filling `dictionary`, so it
  // must be declared after it.
  store::ScopedFile ddb, p3;
  std::unique_ptr<records::DictionaryBlock> dictionary;
  bool loaded;
};

// Logs the letter sent to `contact`.
void Log(ByteSpan contact, ConstByteSpan header, SentBy via) {
  // P4.DAT is opened here: the screens that open the letters screen may have closed it.
  store::ScopedFile p4(dos::JoinPath(TheSession().activity_dir, "P4.DAT"), store::kOpenNormal);
  // The letter has already gone out by now, so a failure here is reported but does not undo or
  // repeat the sending.
  if (!p4.ok()) {
    (void)store::ReportFileError("open P4.DAT", 0, p4.status());
    return;
  }
  (void)LogSentLetter(p4.handle(), contact, header, via);
}

// Prints the letter; true when it was written whole.
bool Print(ByteSpan contact, ConstByteSpan header, store::Handle p5, store::Handle p6,
           store::Handle parm) {
  // Declared before the run so that it is destroyed after it; the run works on this dictionary and
  // these handles until it ends.
  MergeInputs in;
  if (!in.loaded) return false;
  LetterRun run(*in.dictionary,
                {.ddb = in.ddb_handle(), .p3 = in.p3_handle(), .p5 = p5, .p6 = p6, .parm = parm});
  if (!run.Load(layout::GetText(header, records::LetterField("name")), /*attended=*/true)) {
    return false;
  }
  // When Open fails, printing is skipped but Close below is still reached.
  bool written = run.Open(/*append=*/false, /*ask_form=*/true) == 0;
  if (written) {
    const int printed = run.Print(contact, 1, 1);
    // 27 is the user's own stop or an output failure and gets no further message here; other
    // results are message numbers.
    if (printed != 0 && printed != 27) (void)messages::Ask(printed);
    written = printed == 0;
  }
  (void)run.Close();
  return written && !external::OutputFailed();
}

}  // namespace

void PrintForContact(ByteSpan contact, ConstByteSpan header, store::Handle p5, store::Handle p6,
                     store::Handle parm) {
  // The screen comes first because the run prints with the session's printer definition, from
  // which Destination also reads afterwards.
  if (external::PrinterSelectionScreen(external::kCallerLetters) != console::FunctionKey(9)) {
    return;
  }
  if (!Print(contact, header, p5, p6, parm) || TheSession().letter_logging == 0) return;
  if (kLoggedDestinations.find(Destination()) == std::string_view::npos) return;
  Log(contact, header, SentBy::kPrinted);
}

void MergeForContact(ByteSpan contact, ConstByteSpan header, bool fax) {
  MergeInputs in;
  if (!in.loaded) return;
  WordProcessorMerge merge(*in.dictionary, in.ddb_handle(), in.p3_handle());
  const char code =
      static_cast<char>(layout::GetByte(header, records::LetterField("word processor")));
  if (!merge.Load(header, code, /*attended=*/true)) return;
  merge.Add(contact, 1);
  // Run gets no fax commands here, so `fax` changes only how the letter is logged.
  if (merge.Run() && TheSession().letter_logging != 0) {
    Log(contact, header, fax ? SentBy::kFaxed : SentBy::kPrinted);
  }
}

void FaxForContact(ByteSpan contact, ConstByteSpan header, char call_type, store::Handle p5,
                   store::Handle p6, store::Handle parm) {
  // FaxRun keeps a reference to this dictionary, so the inputs must outlive it.
  MergeInputs in;
  if (!in.loaded) return;
  FaxRun run(*in.dictionary,
             {.ddb = in.ddb_handle(), .p3 = in.p3_handle(), .p5 = p5, .p6 = p6, .parm = parm},
             /*attended=*/true);
  const char code =
      static_cast<char>(layout::GetByte(header, records::LetterField("word processor")));
  if (!run.Load(header, code)) return;
  // A stopped fax and one not sent both leave no log entry.
  if (run.Send(contact, 1, call_type) == FaxResult::kSent && TheSession().letter_logging != 0) {
    Log(contact, header, SentBy::kFaxed);
  }
}

}  // namespace ov::letters
