// Help pages: one text file per page under data/help, compiled into HELP.SYS
// (ui/help_record.h); every page is written back out exactly.
//
// Text form of a page (the same words head every page file):
//   - comment lines beginning with "#" first;
//   - the header line "page ID previous ID next ID", "-" for no page, naming the page and
//     its neighbours in a chain (PgUp shows the previous page, PgDn the next);
//   - then the page as it shows on the screen: the first line on row 4, the first character
//     of a line in column 1; at most 17 lines of 78 characters, no trailing blanks and no
//     empty lines at the end. Characters outside ASCII stand for their code page 437 bytes.
// The file of a page is named after its id, with every character other than a letter, a
// digit or "-" written as "_", and ".txt" ("FK-301.txt", "FLD___.txt" for "FLD#??").

#ifndef OV_TOOLS_OVSETUP_HELP_PAGES_H_
#define OV_TOOLS_OVSETUP_HELP_PAGES_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/coding.h"

namespace ov::setup {

struct HelpPage {
  std::string id;                  // 1-6 characters, no blanks
  std::string previous;            // "" for none
  std::string next;                // "" for none
  std::vector<std::string> lines;  // code page 437; line 0 is row 4, character 0 column 1

  friend bool operator==(const HelpPage&, const HelpPage&) = default;
};

// Parses the text of one page file. Returns "" or what is wrong, as "line N: ...".
[[nodiscard]] std::string ParseHelpPage(std::string_view source, HelpPage* page);

// The text form of a page.
std::string HelpPageText(const HelpPage& page);

// The name of the file that holds the page with this id.
std::string HelpPageFileName(std::string_view id);

// The help record of a page: the painted text gives each line that is not blank a position
// sequence at its first non-blank character. REQUIRES: the page passes ParseHelpPage's checks.
std::vector<Byte> EncodeHelpRecord(const HelpPage& page);

// The page of a help record. Returns "" or what is wrong (text outside the text area, control
// characters, an id with blanks inside).
[[nodiscard]] std::string DecodeHelpRecord(ConstByteSpan record, HelpPage* page);

// Creates HELP.SYS in `directory` (host or DOS form; replaced when it exists) with the pages.
// Ids that differ only in case are one key. REQUIRES: UPPER.ALT in the current directory.
// Returns "" or the failure.
[[nodiscard]] std::string WriteHelpFile(std::string_view directory,
                                        const std::vector<HelpPage>& pages);

// Reads every page of HELP.SYS in `directory`, in key order. Returns "" or the failure.
[[nodiscard]] std::string ReadHelpFile(std::string_view directory, std::vector<HelpPage>* pages);

// Every "*.txt" file of `source_directory` (host path) into HELP.SYS of `directory`; each file
// must be named after the id of its page. And HELP.SYS back out into one file per page in
// `target_directory`, which must exist. Return "" or the failure, naming the file.
[[nodiscard]] std::string CompileHelp(const std::string& source_directory,
                                      std::string_view directory);
[[nodiscard]] std::string DecompileHelp(std::string_view directory,
                                        const std::string& target_directory);

}  // namespace ov::setup

#endif  // OV_TOOLS_OVSETUP_HELP_PAGES_H_
