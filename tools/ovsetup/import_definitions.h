// Import definitions: kept as text under data/imports/ and compiled into P5.DAT (the headers)
// and P6.DAT (the field details) of a database (import/import_definition.h).
//
// Text form: one line per setting; "#" lines, empty lines and the blanks that begin a line
// are ignored. "import NAME" begins a definition:
//
//   import NEWCON                 the import name, 1 to 6 characters
//   description New contacts      up to 30 characters
//   mode 4                        1 add every line, 2 add those not found, 3 update those
//                                 found, 4 update those found and add the others
//   file SALES\NEWCONTS.CSV       the file (30 characters; "C:" in front names a drive;
//                                 "*" and "?" import every matching file)
//   layout CSV                    ACD, FFF, CSV or VCF
//   codes                         import code lines
//   activities                    import activity lines
//   comments                      import activity comment lines
//   salutation                    build the salutation of each contact written
//   tags FD CD CT AC CM END       the six tags (descriptions, codes, contacts, activities,
//                                 comments, end); "-" for a blank one
//   update-by-number              with mode 3: update by the record number only
//   company-zip                   a new contact's company matches on the zip code too
//   zip-extension 12              the column of a zip-code extension
//   duplicates                    the same e-mail, or name and company, is the same contact
//   email 51                      the field number of the e-mail address (vCard EMAIL)
//   notes 61                      the field number of the notes (vCard NOTE)
//   preview                       count what the import would do, then ask
//   field 33 column 3 match P update R
//                                 field 33 comes from column 3 (none for CSV and vCard,
//                                 whose header row or property names the field), identifies
//                                 the contact (P) or must match (Y), and updates by Y, R, +
//                                 or -; each part may be left out
//
// Text is UTF-8: characters outside ASCII stand for the code page 437 bytes that show them.

#ifndef OV_TOOLS_OVSETUP_IMPORT_DEFINITIONS_H_
#define OV_TOOLS_OVSETUP_IMPORT_DEFINITIONS_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/coding.h"

namespace ov::setup {

struct ImportRecords {
  std::map<std::string, std::vector<Byte>> headers;  // by key ("I" + name)
  std::map<std::string, std::vector<Byte>> details;  // by key ("I" + name + "01")
};

// Parses the text form into *records. Returns "" or what is wrong, as "line N: ...".
[[nodiscard]] std::string ParseImportDefinitions(std::string_view text, ImportRecords* records);

// Compiles every "*.txt" of `source_dir` (in name order; none when the directory is missing)
// into P5.DAT and P6.DAT of `directory`, and copies its other files (the files to import)
// into `directory`. "" or the failure, naming the file and the line.
[[nodiscard]] std::string CompileImports(const std::string& source_dir, std::string_view directory);

// The text form of the definitions, in name order; each setting the header holds, each
// field with a column, match or update mode.
std::string ImportDefinitionsText(const ImportRecords& records);

// Writes the definitions of P5.DAT and P6.DAT in `directory` to the text file
// `source_dir`/demo.txt, and copies the files they import (those found by their names from
// the current directory) into `source_dir`. "" or the failure.
[[nodiscard]] std::string DecompileImports(std::string_view directory,
                                           const std::string& source_dir);

}  // namespace ov::setup

#endif  // OV_TOOLS_OVSETUP_IMPORT_DEFINITIONS_H_
