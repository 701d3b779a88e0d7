// DELETE: deletes the selected contacts with their activities.

#ifndef OV_TASKS_DELETE_STEP_H_
#define OV_TASKS_DELETE_STEP_H_

#include "tasks/step_registry.h"

namespace ov::tasks {

constexpr int kMessageDeleting = 198;
constexpr int kMessageDeleteAll = 199;
constexpr int kMessageNotDeletedInUse = 780;
constexpr int kMessageNotDeletedNotYours = 783;

// With access level 8 (modulo 20) does nothing and returns 0. An attended task asks
// message 199 first: Y goes on, N or Esc returns 0 with nothing deleted. Then deletes each
// contact of the walk (shown at row 12) with all its activities and its selection entry.
// A contact the user may not change (settings/access_rules.h) stays: message 783 says how
// many did. In shared use each contact is locked first; one another workstation keeps in use stays
// with its activities, and message 780 says how many did. The contacts go in groups of one
// transaction each, their activities committed before them, so a step stopped at any
// instant leaves no activity without its contact. Done again, the step starts from the
// first contact that is left, which is where it stopped. A key pressed asks message 208:
// Esc sets the abort flag and returns 27. Returns 0 at the end of the walk.
int PerformDelete(const selection::StepContext& step);

}  // namespace ov::tasks

#endif  // OV_TASKS_DELETE_STEP_H_
