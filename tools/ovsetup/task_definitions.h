// Task definitions: kept as text under data/tasks/ and compiled into P7.DAT of a database's
// definitions directory (tasks/task_records.h); written back out as the same text.
//
// Text form: one line per setting, "#" lines and empty lines ignored; "task ID" begins a
// task and the lines after it, up to the next "task", belong to it:
//
//   task DAILY                    the task id, 1 to 10 characters
//   description Daily work        up to 30 characters
//   selection A                   A all, F by criteria, S every n-th, R by hand (default A)
//   no-selection-file             kind A only: the steps run without a selection file
//   sample 3 2 10                 kind S: every n-th, the first taken, the most taken
//   maximum 500                   kind F: the most contacts selected (0: no limit)
//   sort 35 D                     a sort field number and A or D; up to 10, in order
//   range GE 2 M                  key range: PM NE LT GT LE GE EQ NF SF, the key number,
//                                 the value (the rest of the line, up to 41 characters)
//   next WEEKLY                   the task to run after this one
//   unattended                    ask nothing
//   criteria ...                  the selection criteria record from offset 14, as bytes
//   step 1 CONTACT                a step: its number 1-12, kind name, argument (up to 6)
//   detail 1 text...              step 1's detail record from offset 14, as bytes
//
// Bytes are written as text with "\\" for a backslash and "\xHH" for a byte outside
// 0x20-0x7e; trailing zero bytes are left out.

#ifndef OV_TOOLS_OVSETUP_TASK_DEFINITIONS_H_
#define OV_TOOLS_OVSETUP_TASK_DEFINITIONS_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/coding.h"

namespace ov::setup {

// The records of P7.DAT by key (the 12 key bytes at offset 2, zero bytes included).
using TaskRecords = std::map<std::string, std::vector<Byte>>;

// Parses the text form into *records (added to what it holds). Returns "" or what is wrong,
// as "line N: ..."; a task id defined twice is wrong.
[[nodiscard]] std::string ParseTaskDefinitions(std::string_view text, TaskRecords* records);

// The text form of the task records, tasks in id order. Restart records are left out.
// Returns "" or what is wrong (a record that is no task record) in *error.
std::string TaskDefinitionsText(const TaskRecords& records, std::string* error);

// Creates P7.DAT in `directory` (host or DOS form; replaced when it exists) with key 0 of 12
// bytes and writes the records. REQUIRES: UPPER.ALT in the current directory. "" or the
// failure.
[[nodiscard]] std::string WriteTaskFile(std::string_view directory, const TaskRecords& records);

// Reads every record of P7.DAT in `directory`. "" or the failure.
[[nodiscard]] std::string ReadTaskFile(std::string_view directory, TaskRecords* records);

// Compiles every "*.txt" of `source_dir` (in name order; none when the directory is missing)
// into P7.DAT of `directory`. "" or the failure, naming the file.
[[nodiscard]] std::string CompileTasks(const std::string& source_dir, std::string_view directory);

// Writes the tasks of P7.DAT in `directory` to the text file `text_path`. "" or the failure.
[[nodiscard]] std::string DecompileTasks(std::string_view directory, const std::string& text_path);

}  // namespace ov::setup

#endif  // OV_TOOLS_OVSETUP_TASK_DEFINITIONS_H_
