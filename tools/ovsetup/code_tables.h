// The code tables of P3.DAT, kept as text in data/codes.txt; written back out as the same
// text.
//
// Text form: "#" lines and empty lines ignored; one code a line, its columns separated by
// "|": the kind character, the code, the description; an account rep (kind "2") also has
// its name, title, phone (its digits, as a phone field holds them: merged and shown in the
// form "(212) 555-0141"), company and three address lines:
//
//   0 | CAL | Phone call
//   2 | JSM | Jane Smith | Jane Smith | Account Manager | 2125550141 | Demo Sales | ...
//
// A country (kind "6") may also have the eight lines of its address-block template (25
// characters each; merge fields by number in brackets); its name then has at most 14
// characters:
//
//   6 | US | United States |  | [30] [31] [32]. [33] | [35] | [22] | ... | [26], [27]  [28]
//
// Kinds: 0 activity codes, 1 follow-up codes, 2 account reps, 3 states, 6 countries, 7 titles,
// 8 letter folders, 9 name prefixes; any other character the values of a coded dictionary
// field.

#ifndef OV_TOOLS_OVSETUP_CODE_TABLES_H_
#define OV_TOOLS_OVSETUP_CODE_TABLES_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/coding.h"

namespace ov::setup {

// Parses the text form into code records of kCodeRecordLength bytes, in the order given.
// `field_kinds` holds the code kinds of the dictionaries' coded fields. Returns "" or what is
// wrong, as "line N: ..."; a code given twice is wrong, and so is a kind that is neither the
// system's own nor one of field_kinds.
[[nodiscard]] std::string ParseCodeTables(std::string_view text, std::string_view field_kinds,
                                          std::vector<std::vector<Byte>>* records);

// The text form of code records (in the order given).
std::string CodeTablesText(const std::vector<std::vector<Byte>>& records);

// Writes the code records of P3.DAT in `directory` to the text file `text_path`, in key
// order. "" or the failure.
[[nodiscard]] std::string DecompileCodeTables(const std::string& directory,
                                              const std::string& text_path);

}  // namespace ov::setup

#endif  // OV_TOOLS_OVSETUP_CODE_TABLES_H_
