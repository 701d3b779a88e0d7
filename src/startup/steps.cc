#include "startup/steps.h"

#include "activities/letter_viewer_hook.h"
#include "contacts/main_contact_screen.h"
#include "contacts/screen_hooks.h"
#include "import/import_step.h"
#include "letters/letter_viewer.h"
#include "letters/letters_screen.h"
#include "reports/company_report.h"
#include "reports/report_run.h"
#include "reports/reports_screen.h"
#include "selection/selection_builder.h"
#include "selection/selection_file.h"
#include "tasks/activity_step.h"
#include "tasks/auto_letter_step.h"
#include "tasks/delete_activities_step.h"
#include "tasks/delete_step.h"
#include "tasks/export_step.h"
#include "tasks/fax_letter_step.h"
#include "tasks/letter_step.h"
#include "tasks/step_registry.h"
#include "tasks/update_step.h"

namespace ov::startup {

namespace {

int PerformContactStep(const selection::StepContext& step) {
  (void)contacts::RunMainContactScreen(step.selection_path, step.detail);
  return selection::kStepDone;
}

}  // namespace

void InstallSteps() {
  contacts::SetLettersScreen(letters::RunLettersScreen);
  contacts::SetReportsScreen(reports::RunReportsScreen);
  contacts::SetCompanyReport(reports::PrintCompanyReport);
  activities::SetLetterViewer(letters::ViewLetter);
  selection::SetSelectionBuilder(selection::BuildTaskSelection);
  tasks::RegisterStep(tasks::StepKind::kContact, PerformContactStep);
  tasks::RegisterStep(tasks::StepKind::kUpdate, tasks::PerformUpdate);
  tasks::RegisterStep(tasks::StepKind::kDeleteActivities, tasks::PerformDeleteActivities);
  tasks::RegisterStep(tasks::StepKind::kDelete, tasks::PerformDelete);
  tasks::RegisterStep(tasks::StepKind::kActivity, tasks::PerformActivity);
  tasks::RegisterStep(tasks::StepKind::kLetter, tasks::PerformLetter);
  tasks::RegisterStep(tasks::StepKind::kFaxLetter, tasks::PerformFaxLetter);
  tasks::RegisterStep(tasks::StepKind::kAutoLetter, tasks::PerformAutoLetter);
  tasks::RegisterStep(tasks::StepKind::kReport, reports::PerformReport);
  tasks::RegisterStep(tasks::StepKind::kExport, tasks::PerformExport);
  tasks::RegisterStep(tasks::StepKind::kRemote, tasks::PerformRemote);
  tasks::RegisterStep(tasks::StepKind::kImport, import::PerformImport);
}

}  // namespace ov::startup
