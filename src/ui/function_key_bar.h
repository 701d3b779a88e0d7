// The function-key bar: the labels of F1 ... F10 of the current screen on the two message
// lines (rows 22 and 23), which it shares with messages.

#ifndef OV_UI_FUNCTION_KEY_BAR_H_
#define OV_UI_FUNCTION_KEY_BAR_H_

namespace ov::ui {

// Draws the ten labels of the current screen: F1-F5 on row 22 and F6-F10 on row 23, slots at
// columns 2, 17, 32, 47 and 62, each "F<n>" in the normal colour followed by " " and the
// 12-character label in the highlight colour for the session's highlighted key, else the
// normal colour. Cells between the slots keep what was there. With no screen definition
// loaded it clears the two rows as ClearFunctionKeyBar does instead.
void ShowFunctionKeyBar();

// Clears rows 22-23, columns 1-78, to the window attribute: for a screen that takes over the
// whole screen, so that the cells its bar does not cover keep nothing of the screen below.
void ClearFunctionKeyBar();

}  // namespace ov::ui

#endif  // OV_UI_FUNCTION_KEY_BAR_H_
