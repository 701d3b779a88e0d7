// The macro file OV3.MAC: a text file of definitions
//
//   <BEGDEF><trigger key>body keys<ENDDEF>
//
// in the key syntax of key_script.h and the names of key_names.h. Text outside definitions
// is ignored; text between two <TITLE> names is ignored too, but names inside it still count.
// In a body <WAIT n> waits n seconds, <VFLD> ... <VFLD> lets the user type a value ended by
// ENTER, <CHAR> lets one user key through, and <DATE>, <TIME>, <REP> type today's date, the
// time and the user's rep code.

#ifndef OV_MACROS_MACRO_FILE_H_
#define OV_MACROS_MACRO_FILE_H_

#include <string>
#include <string_view>

#include "macros/macro_table.h"

namespace ov::macros {

// Words of the work buffer a definition is collected in: its trigger key, its body and the
// zero that ends the body. A longer definition is dropped.
constexpr int kWorkBufferWords = 4096;

// The table for a macro file's text: its valid definitions in file order, then the built-in
// entries. A definition is dropped without a message when it uses a name that is not a key,
// has no trigger key or one of CTRLEND, CTRLHOME and ENTER as its trigger, does not fit the
// work buffer, or comes after the 47th kept definition.
MacroTable MacroTableFromText(std::string_view text);

// The table for the file OV3.MAC in `database_dir` (a DOS-style directory, joined as the
// system joins paths), else in the current directory. With no readable file in either place
// the table holds only the built-in entries; nothing is reported.
MacroTable ReadMacroFile(std::string_view database_dir);

}  // namespace ov::macros

#endif  // OV_MACROS_MACRO_FILE_H_
