// The main program's three phases: start-up (until the task runner is entered), the working
// phase and shutdown, and the ways out that end the program without writing the comm file
// back (Ctrl-C answered with Y, the end of a headless run's input).
//
// The comm file stays open from start-up to shutdown and is read twice, at start-up and again
// just before it is rewritten, so the bytes the program does not write back keep what the file
// holds at that moment.

#ifndef OV_STARTUP_LIFECYCLE_H_
#define OV_STARTUP_LIFECYCLE_H_

namespace ov::startup {

// Start-up, in order: allocates the current screen block (none: exit code 5, nothing shown);
// arms the Ctrl-C handler; opens the console and sets the end-of-input hook; loads the printer
// table from printer.drv; reads the comm file `comm_path` (null: no argument was given) into
// the session; initialises the record manager; starts playing the comm file's pending keys;
// takes the options of PARM.SYS and, for a multi-contact database, the volume record of
// VOLUME.SYS; loads the macro file.
// Returns when the working phase may begin. Otherwise it ends the program with exit code 0:
// showing nothing when the comm file cannot be opened, with "comm file is not right size" (on
// the screen at row 20, column 2, and on standard error) when it is shorter than 2752 bytes,
// through the file-error screen when PARM.SYS cannot be opened.
void StartUp(const char* comm_path);

// The working phase: draws the standard screen frame, titled with the task key, and runs the
// task runner until the chain of tasks ends.
void RunWorkingPhase();

// Closes every open file and stream, writes the settings a run changes back into the comm file
// (the pending keys playback has not typed yet among them), releases the screen block and the
// macros and ends the program with exit code 0.
[[noreturn]] void ShutDown();

// Closes every open database file and stream and releases the screen block and the macros,
// without writing the comm file back. Safe to call more than once.
void CloseWithoutWriting();

// CloseWithoutWriting, then ends the program with exit code 0.
[[noreturn]] void LeaveWithoutWriting();

}  // namespace ov::startup

#endif  // OV_STARTUP_LIFECYCLE_H_
