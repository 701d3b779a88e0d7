// The file-error screen and the line of a failed close, installed as the record manager
// interface's screens (store/file_error.h) by the programs that show screens.

#ifndef OV_UI_FILE_ERROR_SCREEN_H_
#define OV_UI_FILE_ERROR_SCREEN_H_

#include <string_view>

namespace ov::ui {

// Rows 22 and 23 cleared, then "File Error: <status> on file: <file> on operation:
// <operation>" at row 22, "Last I/O Error: <n> <text>" at row 23 when the host error has a
// text of its own, "Press Esc or X to Exit" at row 24 column 2, all in the message colour;
// returns on Esc or X.
void ShowFileError(int status, std::string_view file, std::string_view operation, int host_error);

// "BTRIEVE ERROR: <status>" at row 20 column 2 in white; returns on any key.
void ShowCloseError(int status);

}  // namespace ov::ui

#endif  // OV_UI_FILE_ERROR_SCREEN_H_
