// The ovfile commands. Each writes its result to standard output and its complaints, naming
// the file, to standard error, and returns the exit status.

#ifndef OV_TOOLS_OVFILE_COMMANDS_H_
#define OV_TOOLS_OVFILE_COMMANDS_H_

#include <string>

#include "platform/recman/engine.h"

namespace ov::ovfile {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;  // the file could not be used or an operation failed
constexpr int kExitUsage = 2;    // bad arguments

// "status 4 (key not found)".
std::string StatusText(recman::Status status);

int Stat(const std::string& path);
// Every record in the order of key_number, one line each, escaped or in hex.
int Dump(const std::string& path, int key_number, bool hex);
// The record whose key_number equals the key (escaped text, padded with blanks).
int Get(const std::string& path, const std::string& key_text, int key_number, bool hex);
// Inserts one record per line read from input_fd; writes "line N: <status text>" for every
// line. The records go in groups that share one transaction; a group ends before the input
// would keep it waiting, so other programs never wait on a load that waits itself.
int Load(const std::string& path, bool hex, int input_fd);
// The engine's check of the file through and through: each difference found on a line of
// its own, then "FILE: N problem(s)" on standard error and kExitFailure when there are any,
// "no problems found" when there are none.
int Check(const std::string& path);
// Refuses to replace an existing file unless replace, and with replace anything but a record
// file. In a directory that has a BTPARMS.SYS, enters the new file there.
int Create(const std::string& path, const recman::FileSpec& spec, bool replace);

// Copies the record file from into a new file to, between the engines or within one: the
// same description, the records in their order of insertion, in groups that share one
// transaction. Refuses an existing to unless replace, and with replace anything but a
// record file. Then checks that both count the same records and hold them in the same
// order along every key; writes "N records copied; ..." when they do. The copy's positions
// are its own. A copy that stopped or failed its check is left for the message to name.
int Copy(const std::string& from, const std::string& to, bool replace);

}  // namespace ov::ovfile

#endif  // OV_TOOLS_OVFILE_COMMANDS_H_
