// ACTIVITY: adds one activity to every selected contact. The step detail (record envelope
// 256) holds from offset 14 the activity to add, laid out as an activity record from its
// date on (detail byte k is the activity's byte k - 2); details of the older form
// (envelopes 118 and 128) are rewritten with envelope 256 before use.

#ifndef OV_TASKS_ACTIVITY_STEP_H_
#define OV_TASKS_ACTIVITY_STEP_H_

#include <cstddef>
#include <cstdint>

#include "tasks/step_registry.h"

namespace ov::tasks {

constexpr std::uint16_t kActivityDetailSize = 256;
constexpr std::size_t kActivityTemplateOffset = 14;
// Detail byte k is the activity's byte k - kActivityTemplateShift.
constexpr std::size_t kActivityTemplateShift = 2;

constexpr int kMessageAddingActivity = 200;
constexpr int kMessageActivityMissing = 209;
constexpr int kMessageActivityOldForm = 210;
constexpr int kMessageNoActivityDate = 211;
constexpr int kMessageActivityNoCode = 781;
constexpr int kMessageSummaryInUse = 782;

// Asks the activity date (and the follow-up date when the activity has a follow-up code)
// with the detail's dates offered; an unattended task takes them as they are, today for a
// blank activity date. Then gives each contact of the walk a copy of the activity: the
// first free sequence character from 0 on for its date, the account rep "~~~" made the
// user running the task (activities/activity_store.h RepFor), a blank one the contact's
// owner code. The contact's activity summary is computed again from its activities; the
// next follow-up too, by the session's follow-up rule, unless the activity is completed
// already. A contact whose summary changed gets today as its date of the last change.
// Contacts go in groups of one transaction of each file, kept in the restart record as
// UPDATE keeps them, so a step stopped at any instant goes on after the last contact it
// finished and gives none a second activity. In shared use each contact is locked while it
// changes; one kept in use elsewhere still gets its activity, but not its summary (message
// 782 counts them). A key pressed asks message 208: Esc sets the abort flag and returns 27.
// Returns 27 with nothing added when the detail is missing (message 209), of an unknown
// form (210), has no activity code (781), or no activity date is given (211; Esc there
// sets the abort flag); 0 at the end of the walk.
int PerformActivity(const selection::StepContext& step);

}  // namespace ov::tasks

#endif  // OV_TASKS_ACTIVITY_STEP_H_
