// The merge of a word-processor letter (codes '1' to '6'): the field names its document
// uses, the contacts' values under them in the word processor's merge files, and the word
// processor started on them; for ODT and DOCX documents ('6') the letters merged into one
// document (letters/document_letter.h), the word processor started on that. Every file a run writes
// is a private temporary file (platform/dos/private_file.h) removed when the run ends, whatever
// happened. The programs are given full host paths: the letter's document and the private merge
// files.
//
// The programs run one after another through the executor (external::RunPrograms), each
// from an argument vector, never through a command interpreter, so no value, name or path
// can become a command:
//   Word         run-wp run-wp.mac; the word processor with the master; FREE-RUN
//   WordPerfect  run-wp <macro>; the word processor; FREE-RUN; for a fax then, once all
//                three ended well, the fax commands (letters/fax_commands.h)
//   WordStar     the word processor with the master, "/m", "/x"
//   ODT, DOCX    the word processor with the merged document
// The word processor is the options record's program (its path split at the last "\"), run
// in its directory; run-wp is taken from the current directory or PATH, FREE-RUN from the
// current directory. The WordPerfect macro is the first line of RUN-WP.MAC (FAX-WP.MAC for a
// fax) of the current directory with its "%s" filled in (wpmerge::FillMacro): the user id
// when it holds "%3.3s", then for a fax the print file, then the document and the data file.

#ifndef OV_LETTERS_WORD_PROCESSOR_MERGE_H_
#define OV_LETTERS_WORD_PROCESSOR_MERGE_H_

#include <memory>
#include <string>
#include <vector>

#include "external/run_command.h"
#include "letters/document_letter.h"
#include "merge/address_block.h"
#include "merge/field_values.h"
#include "platform/coding.h"
#include "platform/dos/executor.h"
#include "records/field_dictionary.h"
#include "store/record_manager.h"
#include "wpmerge/merge_formats.h"

namespace ov::letters {

constexpr int kMessageCommandsOff = 842;       // DOS commands are off: no word processor can run
constexpr int kMessagePathTooLong = 843;       // %s: a path too long for the master document
constexpr int kMessageProgramFailed = 844;     // %s %s: the program and what went wrong
constexpr int kMessageNotWordPerfect = 845;    // %s: the document
constexpr int kMessageMergeFileMissing = 846;  // %s: a template or macro file
constexpr int kMessageCannotWrite = 847;       // %s: a merge or print file not written

// What a fax of a WordPerfect letter adds to its merge: the print file the macro has the
// word processor print into, and the fax commands that send it afterwards.
struct FaxAddition {
  std::string print_file;                // host path
  std::vector<dos::ChildSpec> commands;  // run once the word processor's run ended well
};

constexpr int kMessageNothingPrinted = 848;  // a fax whose print file is empty

// Runs `programs` (external::RunPrograms). True when each ran and ended with status 0;
// otherwise message 844 names the first that did not (842 when DOS commands are off).
// Messages are asked when `attended`, else shown on the message line.
bool RunAndReport(bool attended, const std::vector<dos::ChildSpec>& programs);

// Runs the fax commands that send `print_file` (RunAndReport) when it holds something;
// message 848 when it is empty or missing: nothing was printed, nothing is sent.
bool SendPrintedFax(bool attended, const std::string& print_file,
                    const std::vector<dos::ChildSpec>& commands);

// Starts the options record's word processor in its directory on the file at the host path
// `file` (RunAndReport).
bool OpenInWordProcessor(bool attended, const std::string& file);

class WordProcessorMerge {
 public:
  // `dictionary` is the extended contact dictionary, `ddb` DDB.SYS and `p3` P3.DAT open (0:
  // not open); they outlive the merge.
  WordProcessorMerge(const records::DictionaryBlock& dictionary, store::Handle ddb,
                     store::Handle p3);

  // Takes letter `header` as a letter of word-processor code `code`: reads its document and
  // finds the field names it uses. False when no merge is made: the code is no word
  // processor's, the document cannot be read (nothing said; an ODT or DOCX document that
  // cannot be merged: message 860), or DOS commands are off (message 842; for ODT and DOCX
  // when the word processor is to run). Messages are asked when `attended`, else shown on the
  // message line.
  bool Load(ConstByteSpan header, char code, bool attended);

  // Adds `contact`, the `count`th of the run (field 3), with its values under the names.
  void Add(ByteSpan contact, long count);
  // Forgets the contacts added (the next data file holds only those added after).
  // REQUIRES: a format with merge files (not kDocument).
  void ClearContacts() { rows_.clear(); }
  long contacts() const { return letter_ ? letter_->contacts() : static_cast<long>(rows_.size()); }

  // Writes the merge files, runs the programs and removes the files. `fax` (WordPerfect
  // only): the print file and the fax commands. True when every program ran and ended with
  // status 0; otherwise the first that did not is named (message 844), and a merge that
  // cannot be made says why (843, 845, 846, 847).
  bool Run(const FaxAddition* fax = nullptr);

  // ODT and DOCX: saves the merged letters as the file at the host path `target` instead,
  // with their data file beside it, or as a PDF of them (SaveDocumentLetters). True when
  // saved. REQUIRES: format().family is kDocument.
  bool Save(const std::string& target, bool pdf);

  const wpmerge::MergeFormat& format() const { return *format_; }

 private:
  bool RunDocument();

  bool attended_ = true;
  const wpmerge::MergeFormat* format_ = nullptr;
  const records::DictionaryBlock& dictionary_;
  const store::Handle ddb_, p3_;
  std::unique_ptr<DocumentLetter> letter_;  // the ODT or DOCX letter, when the format is one
  merge::MergeValues values_;
  merge::AddressBlockBuilder address_;
  bool company_address_ = false;
  std::string document_;       // the document's bytes
  std::string document_path_;  // its host path
  wpmerge::FieldNames names_;
  std::vector<std::vector<std::string>> rows_;
};

}  // namespace ov::letters

#endif  // OV_LETTERS_WORD_PROCESSOR_MERGE_H_
