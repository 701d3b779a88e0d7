// A stored page letter printed for one contact after another: the letter, its form and its
// pages read once, the output (external/output.h) opened once for the whole run.

#ifndef OV_LETTERS_LETTER_RUN_H_
#define OV_LETTERS_LETTER_RUN_H_

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "merge/address_block.h"
#include "merge/field_values.h"
#include "merge/output_preparation.h"
#include "merge/page_formatter.h"
#include "platform/coding.h"
#include "platform/console/keys.h"
#include "records/field_dictionary.h"
#include "records/letter_pages.h"
#include "records/letter_records.h"
#include "store/record_manager.h"

namespace ov::letters {

constexpr int kMessageNoLetter = 250;
constexpr int kMessagePagesInCircle = 179;

// The open files a run reads; the caller opens and closes them.
struct LetterFiles {
  store::Handle ddb = 0;   // DDB.SYS: coded fields' descriptions
  store::Handle p3 = 0;    // P3.DAT: address templates, code descriptions
  store::Handle p5 = 0;    // P5.DAT: the letter's header
  store::Handle p6 = 0;    // P6.DAT: its pages
  store::Handle parm = 0;  // PARM.SYS: its form
};

class LetterRun {
 public:
  // `dictionary` is the extended contact dictionary; it and the files must outlive the run.
  LetterRun(const records::DictionaryBlock& dictionary, const LetterFiles& files);
  ~LetterRun();
  LetterRun(const LetterRun&) = delete;
  LetterRun& operator=(const LetterRun&) = delete;

  // Reads the letter `name`: its header (message 250 naming it when missing), its form
  // (152) and its pages along their chain (177 for a missing page, 179 for a chain that runs
  // in a circle or to a page number that cannot be). Messages are asked when `attended`,
  // else shown on the message line. False when the letter cannot be printed.
  bool Load(std::string_view name, bool attended);

  // Opens the output over the current printer definition (`append`: a file destination is
  // written at its end) and checks the printer, then sends the start code (FONT2) and, when
  // a letter was loaded, its margins and form check (Continue). A file destination writes to
  // `host_file` when one is given (external::OpenOutput). 0 when ready; 1 when the output
  // did not open (e-mail the user cancelled sets the abort flag); 27 when the user stopped
  // at the printer or the form.
  int Open(bool append, bool ask_form, std::string_view host_file = {});

  // Sends the margins of the letter loaded and checks its form (`ask_form`: message 154
  // names the letter's form when another is in the printer of a port): at Open, and after
  // another letter was loaded into the open run. 0 to go on, 27 when the user stopped at the
  // form. REQUIRES: the output is open; Load succeeded.
  int Continue(bool ask_form);

  // Prints `copies` copies of the letter for `contact`, whose place in the run is `count`
  // (field 3): its address block first, then each copy, code 0 before every letter but the
  // run's first, message 153 before each on single sheets to a port; what the output holds
  // back is written at the end. Returns 0 when every copy was written, 27 when stopped (Esc,
  // or the output failed: message 499), 175 or 176
  // when the letter's text cannot be printed. REQUIRES: Open returned 0; copies >= 1.
  int Print(ByteSpan contact, long count, int copies);

  // Closes the output when it is open; the key CloseOutput gave (the screen's message 40).
  console::KeyCode Close();

  const std::array<Byte, records::kLetterHeaderSize>& header() const { return header_; }

 private:
  const LetterFiles files_;
  merge::MergeValues values_;
  merge::AddressBlockBuilder address_;
  std::array<Byte, records::kLetterHeaderSize> header_{};
  merge::OutputForm form_;
  merge::LetterGeometry geometry_;
  std::vector<records::StoredPage> pages_;
  bool loaded_ = false;
  bool open_ = false;
  bool printed_any_ = false;
};

}  // namespace ov::letters

#endif  // OV_LETTERS_LETTER_RUN_H_
