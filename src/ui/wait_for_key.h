// Waiting: for a key, with the clock kept up to date, and for a number of seconds.

#ifndef OV_UI_WAIT_FOR_KEY_H_
#define OV_UI_WAIT_FOR_KEY_H_

namespace ov::ui {

// Returns when KeyReady() reports a key, leaving the cursor at (row, column). Meanwhile,
// whenever the time of day has reached a new second (one remembered second shared by every
// caller, so the clock is redrawn at most once a second), writes the first 10 characters of
// the time text (" 1:05:09pm") at row 2, column 68 in the highlight colour. The field editors
// call this before every GetKey().
void WaitForKey(int row, int column);

// Writes the clock at row 2, column 68 now, whatever second it showed last (the field
// editors draw it as they start). The cursor is left after it.
void ShowClock();

// Returns when the time of day, in whole seconds, has advanced by `seconds` from its value at
// entry (across midnight too). Reads no keys.
void Pause(int seconds);

}  // namespace ov::ui

#endif  // OV_UI_WAIT_FOR_KEY_H_
