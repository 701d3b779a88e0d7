// The batch runner: runs the batch files the system writes (for word processors and fax
// software) without a command interpreter. Their lines carry record data (names, fax numbers,
// document paths), so none of it may ever become shell syntax: each program line is split into
// words and the program is started directly with them as its arguments.
//
// Lines, after a leading "@" (which keeps the line from being shown) is taken off:
//   echo off | echo on       stop or start showing each line before it runs (on at the start,
//                            so a file without "@echo off" shows its commands)
//   echo TEXT                writes TEXT
//   cls                      clears a terminal
//   X:                       makes drive X current (its directory is the drive's mapping)
//   cd DIR                   changes the batch's directory (relative to the one before, or
//                            absolute from "\" or "X:\"); "cd" alone writes it
//   copy FROM TO             copies a file; TO may be "DIR\*.EXT": FROM's name with EXT
//   del FILE                 removes a file
//   anything else            a program line: the program and its arguments, split at blanks
//                            (a word in double quotes keeps its blanks); "<FILE" gives the
//                            program FILE as its standard input and ">NUL" sends its output
//                            nowhere. A program without a directory is taken from the
//                            batch's directory when it is there, else looked up on PATH.
// Paths are DOS paths (HostPath). What goes wrong on a line is written, as the command
// interpreter would, and the lines after it still run.

#ifndef OV_PLATFORM_DOS_BATCH_RUNNER_H_
#define OV_PLATFORM_DOS_BATCH_RUNNER_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/executor.h"

namespace ov::dos {

// The words of a command line: split at blanks and tabs; double quotes group (a word in them
// keeps its blanks) and are dropped.
std::vector<std::string> CommandWords(std::string_view line);

// Makes `spec` start the program `name` of a command line run in `directory` (a DOS or host
// path): a name with a directory is that path, relative to `directory`; a bare name is
// taken from `directory` when it is a file there, else looked up on PATH.
void PlaceProgram(std::string_view name, std::string_view directory, ChildSpec* spec);

// Runs the batch file at `dos_path`. Its programs run as `io` says (its standard descriptors,
// directory to start in, terminal hand-over; its argv is not used), one after another, each
// waited for as RunChild does. Returns kStarted when every program line started (and then
// *exit_status, when given, is the last one's exit status, 0 without any); else the start
// result of the first that did not, or the host's error number when the file cannot be read.
int RunBatchFile(std::string_view dos_path, const ChildSpec& io, int* exit_status = nullptr);

}  // namespace ov::dos

#endif  // OV_PLATFORM_DOS_BATCH_RUNNER_H_
