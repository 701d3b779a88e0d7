#include "ui/calendar_names.h"

#include <array>

namespace ov::ui {

namespace {

constexpr std::array<std::string_view, 12> kMonths{"January",   "February", "March",    "April",
                                                   "May",       "June",     "July",     "August",
                                                   "September", "October",  "November", "December"};
constexpr std::array<std::string_view, 7> kDays{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                "Thursday", "Friday", "Saturday"};

}  // namespace

std::string_view MonthName(int month) {
  return month >= 1 && month <= 12 ? kMonths[month - 1] : "illegal month";
}

std::string_view DayName(int day) { return day >= 0 && day <= 6 ? kDays[day] : "illegal day"; }

}  // namespace ov::ui
