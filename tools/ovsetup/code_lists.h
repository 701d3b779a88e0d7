// CODES.SYS, kept as text in data/lists.txt: short fixed lists that screens offer on F7
// through a code lookup of CODES.SYS (the list's prefix character, description at offset 14),
// such as the tests a find or a selection condition can make; written back out as the same
// text. One entry a line, its columns separated by "|"; "#" lines and empty lines ignored:
//
//   T | PM | Partial match: the field begins with the value
//        the list's prefix character, the code (1-11 characters), its description (up to
//        60 characters; the code list shows as many as the prefix's description width)
//
//   entry: 0 envelope (74), 2 key: prefix and code (12, zero-padded), 14 description (60)

#ifndef OV_TOOLS_OVSETUP_CODE_LISTS_H_
#define OV_TOOLS_OVSETUP_CODE_LISTS_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/coding.h"

namespace ov::setup {

inline constexpr char kCodeListFileName[] = "CODES.SYS";
constexpr int kCodeListKeyLength = 12;
constexpr int kCodeListEntrySize = 74;
constexpr int kCodeListDescriptionOffset = 14;

// CODES.SYS entries by key (prefix and code, without the zero bytes after them).
using CodeLists = std::map<std::string, std::vector<Byte>>;

// Parses the text form into *lists. Returns "" or what is wrong, as "line N: ..."; an entry
// given twice is wrong.
[[nodiscard]] std::string ParseCodeLists(std::string_view text, CodeLists* lists);

// The text form of the entries, in key order.
std::string CodeListsText(const CodeLists& lists);

// Reads every entry of CODES.SYS of the current directory. "" or the failure.
[[nodiscard]] std::string ReadCodeListFile(CodeLists* lists);

}  // namespace ov::setup

#endif  // OV_TOOLS_OVSETUP_CODE_LISTS_H_
