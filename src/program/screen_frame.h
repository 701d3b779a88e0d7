// The standard screen frame of the full-screen screens: a single-line frame with rule lines
// under the header (row 3) and above the message lines (row 21), the weekday and date at
// row 1, column 64, and, when a title is given, the title centred on row 1, the organisation
// name centred on row 2 and the database name after message 3 at row 2, column 2.

#ifndef OV_PROGRAM_SCREEN_FRAME_H_
#define OV_PROGRAM_SCREEN_FRAME_H_

#include <string>
#include <string_view>

#include "platform/console/clock.h"

namespace ov::program {

// The message shown before the database name in the frame.
constexpr int kMessageDatabaseLabel = 3;

// The weekday's first three letters, a blank and the date in the user's date format:
// "Mon 01/15/2024", or "Mon 15/01/2024" with EURODATE set.
std::string DayAndDate(const console::DateTime& today);

// Clears the screen and draws the frame in the session's colours. An empty title draws only
// the frame, the weekday and the date.
void StandardScreenFrame(std::string_view title);

}  // namespace ov::program

#endif  // OV_PROGRAM_SCREEN_FRAME_H_
