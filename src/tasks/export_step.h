// EXPORT and REMOTE: the export definition the step's argument names, written for the
// task's selection (export/export_run.h); REMOTE only the contacts changed since their last
// remote export, whose change marks it then clears. The step detail is optional: the activity
// criteria at offset 54, as DELETE ACT keeps them.

#ifndef OV_TASKS_EXPORT_STEP_H_
#define OV_TASKS_EXPORT_STEP_H_

#include "tasks/step_registry.h"

namespace ov::tasks {

int PerformExport(const selection::StepContext& step);
int PerformRemote(const selection::StepContext& step);

}  // namespace ov::tasks

#endif  // OV_TASKS_EXPORT_STEP_H_
