// Screen definitions: kept as text under data/screens/ (one screen a file) and compiled into
// ScreenDefinition records (records/screen_definition.h) of VOLUME.SYS, keyed by kind and
// database name, or of CONTROL.SYS, keyed by name; written back out as the same text.
//
// Text form ("#" lines and empty lines ignored), in this order:
//
//   screen volume 02 "MAIN"         the record: VOLUME.SYS kind (2 digits) or
//   screen control "SYSTEM" "SYSTEM"   CONTROL.SYS key (up to 12, stored followed by zero
//                                   bytes: programs read it as a C string); then the
//                                   screen id (6)
//   key F1 "Help" "FK-301"          F1 ... F10, each once and in order: label (12), help id
//   04|Record No: __________        the picture: a two-digit row 0-24, "|", the row's 80
//                                   columns (UTF-8 for code page 437); rows in order
//   field 0 "Record No" "FH-001" at 4 13 type upper buffer 0 offset 2 window 10 data 10
//         input 1 [lines 1] [check code] [lookup P3.DAT 2 3 30 40 4] [list "/A/B/"]
//         [range 0 100] [default "..."]   one line each, fields numbered 0, 1, ... in order
//
// The picture shows each field's display cells as "_" and only those: every other character
// is painted text. A field's cells are its display width (a number's number width, 10 for a
// Date, 5 for a Time, else the window length) on each of its lines; for a field with a code
// lookup the description's place (at its column and row, its length wide) must be blank.
// No two places may overlap, and every place lies on the 80 x 25 screen.
//
// Field words: type alpha upper coded coded-upper logical zoned integer numeric dollar
// percent date phone intl-phone time tiny text-block line-list phone-typed (or a number);
// check none code list range leave code-shown list-leave range-leave; lookup: file, key
// prefix ("-" none), description offset, length, column, row. Quoted texts are written as
// ovfile writes bytes ("\\", "\xHH"), with a double quote as "\x22".

#ifndef OV_TOOLS_OVSETUP_SCREEN_DEFINITIONS_H_
#define OV_TOOLS_OVSETUP_SCREEN_DEFINITIONS_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/coding.h"

namespace ov::setup {

inline constexpr char kControlFileName[] = "CONTROL.SYS";

// One compiled screen: the file it belongs in (VOLUME.SYS or CONTROL.SYS), its key and the
// whole record.
struct ScreenRecord {
  std::string file;
  std::string key;
  std::vector<Byte> record;
};

// Compiles the text of one screen; a VOLUME.SYS key is the kind followed by
// `database_name` (10 characters). Returns "" or what is wrong, as "line N: ..." for a line.
[[nodiscard]] std::string ParseScreenDefinition(std::string_view text,
                                                std::string_view database_name,
                                                ScreenRecord* screen);

// The text form of a ScreenDefinition record read from `file`. Returns "" in *error, or what
// is wrong (a record too short, an entry that does not fit).
std::string ScreenDefinitionText(std::string_view file, ConstByteSpan record, std::string* error);

// Compiles every "*.txt" of `source_dir` (in name order; none when it is missing) and writes
// the records into VOLUME.SYS (which must exist) and CONTROL.SYS (created with a 12-byte key
// 0 when missing) of the current directory. A key defined twice is wrong. "" or the
// failure, naming the file.
[[nodiscard]] std::string CompileScreens(const std::string& source_dir,
                                         std::string_view database_name);

// Writes every screen definition of VOLUME.SYS and CONTROL.SYS in the current directory to
// `text_dir` (created when missing), one file a screen: "volume-KK.txt" by kind and
// "control-NAME.txt" by key, its trailing blanks left out. VOLUME.SYS records of other kinds
// are passed over. "" or the failure.
[[nodiscard]] std::string DecompileScreens(const std::string& text_dir);

}  // namespace ov::setup

#endif  // OV_TOOLS_OVSETUP_SCREEN_DEFINITIONS_H_
