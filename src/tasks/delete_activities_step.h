// DELETE ACT: deletes the activities of the selected contacts that meet the activity
// criteria of the step detail (criteria block at offset 54: the expression, then the
// conditions from offset 188).

#ifndef OV_TASKS_DELETE_ACTIVITIES_STEP_H_
#define OV_TASKS_DELETE_ACTIVITIES_STEP_H_

#include <cstddef>

#include "tasks/step_registry.h"

namespace ov::tasks {

// Where the criteria block lies in the step detail.
constexpr std::size_t kActivityCriteriaOffset = 54;

// Compiles the criteria (message 113 and result 0 when they do not compile: nothing is
// deleted) and asks their dates ("Delete activity records if"; Esc stops with 27). Then for
// each contact of the walk, shown at row 12, deletes every activity that meets them (its
// date shown at row 14, column 20). When it deleted any and the user may change the contact,
// the contact's last activity date and code, and its next follow-up by the session's
// follow-up rule (activities/follow_up_rules.h), are set from the activities that remain and
// the contact is written first, so that a step stopped at any instant leaves no contact
// summing up activities that are gone; done again, the step finds nothing more to delete
// for the contacts it did. The progress key in the restart record is kept per group of
// contacts. A key pressed asks message 208: Esc sets the abort flag and returns 27.
// Returns 0 at the end of the walk.
int PerformDeleteActivities(const selection::StepContext& step);

}  // namespace ov::tasks

#endif  // OV_TASKS_DELETE_ACTIVITIES_STEP_H_
