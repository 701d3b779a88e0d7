// Faxing a letter to one contact after another. A page letter is printed for the contact
// into a private print file with the fax settings' printer, a WordPerfect letter is merged
// for the contact alone and printed into it by the word processor (FAX-WP.MAC), and the fax
// commands then send that file (letters/fax_commands.h). The print file and every merge file
// of a contact are removed once its fax has run. The session's printer definition is put
// back when the run goes.

#ifndef OV_LETTERS_FAX_RUN_H_
#define OV_LETTERS_FAX_RUN_H_

#include <memory>
#include <optional>

#include "external/printer_records.h"
#include "letters/fax_commands.h"
#include "letters/letter_run.h"
#include "letters/word_processor_merge.h"
#include "platform/coding.h"

namespace ov::letters {

enum class FaxResult {
  kSent,     // the fax commands ran and ended well
  kNotSent,  // nothing to dial (message 841), or it failed (told)
  kStopped,  // the user stopped the print (Esc)
};

class FaxRun {
 public:
  // As LetterRun; `attended` asks messages, else they go to the message line.
  FaxRun(const records::DictionaryBlock& dictionary, const LetterFiles& files, bool attended);
  ~FaxRun();
  FaxRun(const FaxRun&) = delete;
  FaxRun& operator=(const FaxRun&) = delete;

  // Takes letter `header` (as stored) to fax as a letter of code `code`: a WordPerfect code
  // ('2', '3', '5') merges, a code that is no word processor's prints the page letter. Reads
  // the fax settings (message 840) and, for a page letter, the fax printer (message 49
  // naming it) and the letter (LetterRun::Load); for WordPerfect, WordProcessorMerge::Load.
  // False when no fax can go. REQUIRES: code is WordPerfect's or no word processor's (the
  // other word processors' letters fax as they print).
  bool Load(ConstByteSpan header, char code);

  // Faxes the letter to `contact`, the `count`th of the run, dialled with `call_type`
  // (FaxDialString; nothing to dial: message 841 names the fax number, nothing is printed).
  FaxResult Send(ByteSpan contact, long count, char call_type);

 private:
  bool attended_;
  const LetterFiles files_;
  const records::DictionaryBlock& dictionary_;
  external::KeepPrinterDefinition keep_;
  std::optional<FaxSettings> settings_;
  std::unique_ptr<LetterRun> letter_;
  std::unique_ptr<WordProcessorMerge> merge_;
};

}  // namespace ov::letters

#endif  // OV_LETTERS_FAX_RUN_H_
