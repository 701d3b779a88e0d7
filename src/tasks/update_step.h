// UPDATE: changes fields of every selected contact. The step detail holds one action per
// field of the extended contact dictionary from field 21 up (offset 35 + field - 21): 'Y'
// replace the field with the image's value, '+' add it, '-' subtract it, anything else
// leave it; and from offset 212 a contact record image holding the values.

#ifndef OV_TASKS_UPDATE_STEP_H_
#define OV_TASKS_UPDATE_STEP_H_

#include <string_view>

#include "forms/dates.h"
#include "tasks/step_registry.h"

namespace ov::tasks {

// The detail's size, and where its actions and its image lie.
constexpr std::size_t kUpdateDetailSize = 2560;
constexpr std::size_t kUpdateActionsOffset = 35;
constexpr std::size_t kUpdateImageOffset = 212;

constexpr int kMessageUpdating = 196;
constexpr int kMessageUpdateDetailMissing = 207;
constexpr int kMessageNotUpdatedInUse = 720;

// A date "YYYYMMDD" moved by the years, months and days of `amount` ("YYYYMMDD" read as a
// count of 4, 2 and 2 digits), forwards for sign +1 and backwards for -1: months and days
// carry through the month lengths (February 29 days in years divisible by 4), and a result
// on a Saturday or Sunday moves on a day at a time (backwards when the days go back).
// Returns "YYYYMMDD"; a blank or unreadable date is returned as it is.
std::string MoveDate(std::string_view date, std::string_view amount, int sign);

// Performs the step (see the header comment): asks the new value of each Date field whose
// action is 'Y' (attended tasks; Esc stops), then changes the contacts of the walk in
// groups of one transaction each, keeping the progress in the restart record so that a
// step stopped at any instant goes on after the last contact it finished and changes none
// twice. Every contact is locked while it changes (shared use); one another workstation
// keeps in use cannot be written and is counted: message 720 says how many. The date of
// the last change (contact offset 343) is stamped with today unless the step sets it.
// The company number changed by the step is written into the contact's activities too.
// A key pressed asks message 208: Esc sets the abort flag and returns 27. Returns 1 (abort
// flag set) when the detail is missing (message 207), 0 at the end of the walk.
int PerformUpdate(const selection::StepContext& step);

}  // namespace ov::tasks

#endif  // OV_TASKS_UPDATE_STEP_H_
