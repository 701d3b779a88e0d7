// The start and end every program of the system shares: the current screen block, the
// console, and the comm file read into the session.

#ifndef OV_PROGRAM_START_H_
#define OV_PROGRAM_START_H_

#include <vector>

#include "platform/coding.h"

namespace ov::program {

// Exit code when the current screen block cannot be had.
constexpr int kExitNoMemory = 5;

// Allocates the session's current screen block, zero-filled; when that fails the program
// ends with exit code 5, showing nothing.
void AllocateScreenBlock();

// Makes the screens of ui/file_error_screen.h those of the record manager's failures
// (store/file_error.h).
void InstallFileErrorScreens();

// AllocateScreenBlock, opens the console, InstallFileErrorScreens and reads the comm file
// `comm_path` into the session (comm_io.h ReadCommFile, which ends the program when it cannot).
// Returns the bytes read.
std::vector<Byte> StartFromCommFile(const char* comm_path);

// Closes every open database file and stream and the comm file, releases the screen block
// and ends the program with exit code 0.
[[noreturn]] void EndProgram();

}  // namespace ov::program

#endif  // OV_PROGRAM_START_H_
