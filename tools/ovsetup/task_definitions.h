// Task definitions: kept as text under data/tasks/ and compiled into P7.DAT of a database's
// definitions directory (selection/task_records.h); written back out as the same text.
//
// Text form: one line per setting; "#" lines, empty lines and the blanks that begin a line
// are ignored. "task ID" begins a task; its settings come first, then its steps, each a
// step line and the lines of that step:
//
//   task QUALIFY                  the task id, 1 to 10 characters
//   description Leads qualified   up to 30 characters
//   selection F                   A all, F by criteria, S every n-th, R by hand (default A)
//   no-selection-file             selection A: the steps run without a selection file
//   sample 3 2 10                 selection S: every n-th, the first taken, the most taken
//   maximum 500                   selection F: the most contacts selected (0: no limit)
//   criteria 27 EQ NY AND 54 EQ LD    selection F: the selection criteria (criteria_text.h)
//   sort 35 D                     a sort field number and A or D; up to 10, in order
//   range GE 2 M                  key range: PM NE LT GT LE GE EQ NF SF, the key number,
//                                 the value (the rest of the line, up to 41 characters);
//                                 not with selection R nor with no-selection-file, whose
//                                 mark lies in the range's value
//   next WEEKLY                   the task to run after this one
//   unattended                    ask nothing
//
//   step 1 UPDATE                 a step: its number 1-12, kind name, argument (up to 6)
//     update 54 QL                UPDATE: field 54 (21 and up) is given the value QL; for a
//     update 55 +100.00           number or date field +V adds V, -V subtracts it and =V
//                                 sets it; V of a date is a count YYYYMMDD of years,
//                                 months and days
//   step 2 ACTIVITY
//     activity 13 CAL             ACTIVITY: a field of the activity added: 12 date, 13 code,
//                                 14 follow-up date, 15 follow-up code, 16 amount,
//                                 17 comment, 18 rep (~~~: who runs the task), 19 completed
//                                 on, 20 completed by
//   step 3 DELETE ACT
//     criteria 13 EQ CAL AND 12 LT 20200101   DELETE ACT: which activities are deleted
//   step 4 PAUSE
//     detail 4 Press a key        the detail of step 4 of any other kind from offset 14: the
//                                 command of a DOS step, the text of a PAUSE step (at most
//                                 77 characters: it is shown inside the frame)
//
// Values are written as tools/ovsetup/field_values.h says, with the field numbers of the
// dictionaries (DDB.SYS, DCB.SYS); the bytes of a detail and of a range value as text,
// "\\" for a backslash and "\xHH" for a byte outside 0x20-0x7e, trailing zero bytes left
// out.

#ifndef OV_TOOLS_OVSETUP_TASK_DEFINITIONS_H_
#define OV_TOOLS_OVSETUP_TASK_DEFINITIONS_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/coding.h"
#include "tools/ovsetup/criteria_text.h"

namespace ov::setup {

// The records of P7.DAT by key (the 12 key bytes at offset 2, zero bytes included).
using TaskRecords = std::map<std::string, std::vector<Byte>>;

// Parses the text form into *records (added to what it holds), the field numbers of criteria
// and steps taken from the dictionaries: text without such lines needs none. Returns "" or
// what is wrong, as "line N: ..."; a task id defined twice is wrong, and so are settings that
// contradict each other.
[[nodiscard]] std::string ParseTaskDefinitions(std::string_view text, TaskRecords* records,
                                               const Dictionaries& dictionaries = {});

// The text form of the task records, tasks in id order. Restart records are left out.
// Returns "" or what is wrong (a record that is no task record, criteria or a step whose
// fields the dictionaries do not have) in *error.
std::string TaskDefinitionsText(const TaskRecords& records, std::string* error,
                                const Dictionaries& dictionaries = {});

// Creates P7.DAT in `directory` (host or DOS form; replaced when it exists) with key 0 of 12
// bytes and writes the records. REQUIRES: UPPER.ALT in the current directory. "" or the
// failure.
[[nodiscard]] std::string WriteTaskFile(std::string_view directory, const TaskRecords& records);

// Reads every record of P7.DAT in `directory`. "" or the failure.
[[nodiscard]] std::string ReadTaskFile(std::string_view directory, TaskRecords* records);

// Compiles every "*.txt" of `source_dir` (in name order; none when the directory is missing)
// into P7.DAT of `directory`, with the dictionaries of `directory`. "" or the failure, naming
// the file and the line.
[[nodiscard]] std::string CompileTasks(const std::string& source_dir, std::string_view directory);

// Writes the tasks of P7.DAT in `directory` to the text file `text_path`, with the
// dictionaries of `directory`. "" or the failure.
[[nodiscard]] std::string DecompileTasks(std::string_view directory, const std::string& text_path);

}  // namespace ov::setup

#endif  // OV_TOOLS_OVSETUP_TASK_DEFINITIONS_H_
