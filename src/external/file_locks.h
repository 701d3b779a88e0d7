// The locks that keep the main program and the e-mail gateway apart: the first byte of a
// gateway log, held while an entry is appended or while the gateway takes the entries out,
// and a message file, held by the program while it writes the file. Both are Linux
// open-file-description locks: they belong to the open file and vanish when it is closed or
// the process ends, so a killed program never leaves a log locked.

#ifndef OV_EXTERNAL_FILE_LOCKS_H_
#define OV_EXTERNAL_FILE_LOCKS_H_

namespace ov::external {

// Tries to lock the first byte of the open file `fd` for writing up to ten times, a second
// apart (see TEST_SetLockPause). True when the lock is held.
bool LockFirstByte(int fd);
void UnlockFirstByte(int fd);

// Locks the whole open file `fd` for writing without waiting. True when held.
bool LockWholeFile(int fd);

// True when another open file holds a write lock on some byte of the file `fd`: a message
// file still being written.
bool WriteLockedElsewhere(int fd);

// Test hook: the pause between LockFirstByte's tries, in milliseconds (1000 by default).
void TEST_SetLockPause(int milliseconds);

}  // namespace ov::external

#endif  // OV_EXTERNAL_FILE_LOCKS_H_
