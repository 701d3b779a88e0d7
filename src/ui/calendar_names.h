// English names of months and weekdays.

#ifndef OV_UI_CALENDAR_NAMES_H_
#define OV_UI_CALENDAR_NAMES_H_

#include <string_view>

namespace ov::ui {

// "January" ... "December" for 1-12; "illegal month" otherwise.
std::string_view MonthName(int month);

// "Sunday" ... "Saturday" for 0-6; "illegal day" otherwise.
std::string_view DayName(int day);

}  // namespace ov::ui

#endif  // OV_UI_CALENDAR_NAMES_H_
