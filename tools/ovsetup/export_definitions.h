// Export definitions: kept as text under data/exports/ and compiled into P5.DAT (the headers)
// and P6.DAT (the field selections and e-mail details) of a database
// (export/export_records.h); written back out as the same text.
//
// Text form: one line per setting; "#" lines, empty lines and the blanks that begin a line
// are ignored. "export NAME" begins a definition:
//
//   export ALLCSV                 the export name, 1 to 6 characters
//   description All contacts      up to 30 characters
//   format CSV                    ACD, FFF, CSV, VC3 (vCard 3.0) or VC4 (vCard 4.0); required
//   drive A                       the drive letter of the file (none: the name as it is)
//   file CONTACTS.CSV             the file (30 characters); a '>' in it appends to the file
//   descriptions                  field description lines
//   codes                         field description lines and code lines
//   code-descriptions             code descriptions in place of codes
//   activities                    the contacts' activities
//   comments                      their comment lines
//   company-address               the address block keeps the company name
//   fields 4 5 21 22              the fields exported, by number (4 up); without this line
//                                 every field from 21 up
//   tag contact P                 the tag of a kind of line (description, code, contact,
//                                 activity, comment, end), up to 10 characters
//   email-field 51                vCard: the field of the e-mail address
//   note-field 61                 vCard: the field of the note
//   activity-file ACTS.CSV        CSV: the file of the activities
//   email-to JSM SALES            the export goes by e-mail to these recipients (up to 10
//                                 ids of up to 7 characters), with
//   email-subject Weekly export   its subject (60 characters)
//   email-line 1 From the office  and its message lines 1 to 4 (30 characters)
//
// Text is UTF-8: characters outside ASCII stand for the code page 437 bytes that show them.
// Every byte the settings do not name is zero.

#ifndef OV_TOOLS_OVSETUP_EXPORT_DEFINITIONS_H_
#define OV_TOOLS_OVSETUP_EXPORT_DEFINITIONS_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/coding.h"

namespace ov::setup {

struct ExportRecords {
  std::map<std::string, std::vector<Byte>> headers;  // by key 0 ("E" + name)
  std::map<std::string, std::vector<Byte>> details;  // by key (export key + "05" or "EM")
};

// Parses the text form into *records (added to what it holds). Returns "" or what is wrong,
// as "line N: ...".
[[nodiscard]] std::string ParseExportDefinitions(std::string_view text, ExportRecords* records);

// The text form of the definitions, in name order. "" or what is wrong in *error.
std::string ExportDefinitionsText(const ExportRecords& records, std::string* error);

// Compiles every "*.txt" of `source_dir` (none when the directory is missing) into P5.DAT
// and P6.DAT of `directory`, which exist. "" or the failure, naming the file and the line.
[[nodiscard]] std::string CompileExports(const std::string& source_dir, std::string_view directory);

// Writes the export definitions of `directory` to the text file `text_path`. "" or the
// failure.
[[nodiscard]] std::string DecompileExports(std::string_view directory,
                                           const std::string& text_path);

}  // namespace ov::setup

#endif  // OV_TOOLS_OVSETUP_EXPORT_DEFINITIONS_H_
