// Stored letters: kept as text under data/letters/ and compiled into P5.DAT (the headers)
// and P6.DAT (the pages) of a database (records/letter_records.h); written back out as the
// same text.
//
// Text form: one line per setting; "#" lines, empty lines and the blanks that begin a line
// are ignored. "letter NAME" begins a letter; its settings come first, then its pages:
//
//   letter FOLLOW                 the letter name, 1 to 6 characters
//   description Follow-up         up to 30 characters
//   folder SALES                  the folder code (code kind '8'), up to 6 characters
//   form LETTER                   the form (PARM.SYS "F" + name) whose lines per page each
//                                 page has; without one the pages keep only their own lines
//   margins 8 73                  the left and right margin columns (a new letter's 8 73):
//                                 1 <= left <= right, at most 132 columns apart
//   company-address               the address block keeps the company name
//   next FOLLOW 14                the next letter of an automatic letter chain, the days to it
//   amount 25.00                  the amount of each sent-letter activity
//   word-processor 3              the letter's word-processor code (blank when not given)
//   document DOCS\SALES\FOLLOW.DOC    the document of a word-processor letter (40 characters)
//   locked ABC                    locked against change by that user
//
//   page 1                        a page: its number 1-99. Pages come in reading order and
//   |Dear [30] [33],              are linked in that order; each "|" line is a line of the
//   |                             page, the text after the "|" as it is (blanks kept, 132
//                                 characters at most). A page has at most the form's lines
//                                 per page; the empty lines that end it are left out of the
//                                 text and given back as empty lines when it is compiled.
//
// Text is UTF-8: characters outside ASCII stand for the code page 437 bytes that show them
// (catalogue_text.h). Every header byte the settings do not name is zero.

#ifndef OV_TOOLS_OVSETUP_LETTER_DEFINITIONS_H_
#define OV_TOOLS_OVSETUP_LETTER_DEFINITIONS_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/coding.h"
#include "store/record_manager.h"

namespace ov::setup {

struct LetterRecords {
  std::map<std::string, std::vector<Byte>> headers;  // by key 0 ("L" + name)
  std::map<std::string, std::vector<Byte>> pages;    // by key ("L" + name + "%02d")
};

// Lines per page of the forms a letter may name, by the form's 6-character name.
using FormLines = std::map<std::string, int>;

// Parses the text form into *records (added to what it holds). Returns "" or what is wrong,
// as "line N: ..."; a letter defined twice is wrong, and so are a form `forms` lacks, a page
// number given twice and a page with more lines than its form.
[[nodiscard]] std::string ParseLetterDefinitions(std::string_view text, const FormLines& forms,
                                                 LetterRecords* records);

// The text form of the letters, in name order, each page's lines as the chain from the
// header's first page gives them. Returns "" or what is wrong (a page chain that is broken,
// or pages no chain reaches) in *error.
std::string LetterDefinitionsText(const LetterRecords& records, std::string* error);

// The forms of PARM.SYS in the current directory. "" or the failure.
[[nodiscard]] std::string ReadFormLines(FormLines* forms);

// Compiles every "*.txt" of `source_dir` (in name order; none when the directory is missing)
// into P5.DAT and P6.DAT of `directory`, which exist, with the forms of PARM.SYS in the
// current directory. "" or the failure, naming the file and the line.
[[nodiscard]] std::string CompileLetters(const std::string& source_dir, std::string_view directory);

// Writes the letters of P5.DAT and P6.DAT in `directory` to the text file `text_path`. ""
// or the failure.
[[nodiscard]] std::string DecompileLetters(std::string_view directory,
                                           const std::string& text_path);

}  // namespace ov::setup

#endif  // OV_TOOLS_OVSETUP_LETTER_DEFINITIONS_H_
