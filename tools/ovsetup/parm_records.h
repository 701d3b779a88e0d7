// The records of PARM.SYS, kept as text in data/parm.txt: the options record, printer
// definitions, forms, port records and the fax settings; written back out as the same text.
// One record part a line, its columns separated by "|"; "#" lines and empty lines ignored:
//
//   option | word processor | 0                 a field of the options record "*******"
//                                                (settings/options_record.h) by its name;
//                                                "port printer ids 0" to "... 3" for the
//                                                default printer of each port; a one-character
//                                                field left empty is a blank
//   printer | PLAIN | Plain text printer | 0     a printer definition "P" + id (6 characters):
//                                                its description and ready test ('1': test)
//   code | PLAIN | 1 | \x0D\x0A                  printer code 0-25 of that printer: the bytes,
//                                                "\\" for a backslash, "\xHH" for any byte
//                                                outside 0x20-0x7e (the rest of the line)
//   form | LETTER | 1 | 66 | 80 | Y | N          a form "F" + name: labels across, lines per
//                                                page, width, continuous ('N' single sheets),
//                                                always align
//   port | 1                                     port record "x1": printer port LPT1
//   fax-printer | PLAIN                          the printer definition faxes are printed with
//   fax-command | 1 | faxsend [fax] [doc]        fax command line 1-6 (the rest of the line)
//
//   printer definition: 0 envelope (820), 2 key, 9 description (30), 39 ready test,
//                       40 26 codes of 30 bytes
//   form:               0 envelope (48), 2 key, 9 description (30), 40 labels across (16),
//                       42 lines per page (16), 44 width (16), 46 'N' single sheets,
//                       47 'Y' always align
//   fax settings:       0 envelope (320), 2 key "*FAX   ", 14 six command lines of 50,
//                       314 printer id (6)

#ifndef OV_TOOLS_OVSETUP_PARM_RECORDS_H_
#define OV_TOOLS_OVSETUP_PARM_RECORDS_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/coding.h"

namespace ov::setup {

// PARM.SYS records by key (7 characters).
using ParmRecords = std::map<std::string, std::vector<Byte>>;

// Parses the text form into *records (added to what it holds). Returns "" or what is wrong,
// as "line N: ..."; a code or fax command of a record not given before it is wrong, and so
// is an option the options record does not have or a value longer than its field.
[[nodiscard]] std::string ParseParmRecords(std::string_view text, ParmRecords* records);

// The text form of the options, printer, form, port and fax records among `records`; the
// others (printer choices) are left out.
std::string ParmRecordsText(const ParmRecords& records);

// Reads every record of PARM.SYS of the current directory. "" or the failure.
[[nodiscard]] std::string ReadParmFile(ParmRecords* records);

}  // namespace ov::setup

#endif  // OV_TOOLS_OVSETUP_PARM_RECORDS_H_
