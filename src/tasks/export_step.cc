#include "tasks/export_step.h"

#include "export/export_run.h"
#include "tasks/delete_activities_step.h"

namespace ov::tasks {

static_assert(exporting::kExportCriteriaOffset == kActivityCriteriaOffset);

int PerformExport(const selection::StepContext& step) { return exporting::RunExport(step, false); }
int PerformRemote(const selection::StepContext& step) { return exporting::RunExport(step, true); }

}  // namespace ov::tasks
