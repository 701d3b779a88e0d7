#include "tasks/step_dispatcher.h"

#include <algorithm>
#include <string>
#include <vector>

#include "selection/task_records.h"
#include "session/session.h"
#include "tasks/step_kinds.h"
#include "tasks/step_registry.h"
#include "tasks/task_messages.h"
#include "ui/screen_block.h"
#include "ui/screen_writer.h"
#include "ui/text.h"

namespace ov::tasks {
namespace {

using layout::Named;

// So that a step shows no labels left over from the screen before it.
void ClearFunctionKeyLabels() {
  auto& block = TheSession().screen_block;
  if (block == nullptr) return;
  std::fill_n(block->begin() + ui::kScreenKeyLabels, ui::kScreenKeys * ui::kScreenKeyLabelWidth, 0);
}

std::string TrimmedName(StepKind kind) {
  std::string name(InfoOf(kind).name);
  ui::TrimRight(name);
  return name;
}

// Performs step n of kind `kind`; the step's result.
int PerformStep(const DispatchRequest& request, StepKind kind, int n, ConstByteSpan entry) {
  const StepKindInfo& info = InfoOf(kind);
  if (info.refusal_message != 0 && selection::TaskHeader(request.header).SortsByActivity()) {
    selection::Tell(request.attended, info.refusal_message);
    return selection::kStepDone;
  }
  const std::string id = selection::TaskHeader(request.header).Id();
  std::vector<Byte> detail(selection::kStepDetailSize, 0);
  const store::Status status = store::ReportFileError(
      "read", request.p7, store::ReadRecord(request.p7, selection::StepDetailKey(id, n), detail));
  if (status == 0) {
    detail.resize(std::clamp<std::size_t>(DecodeFixed16(detail), 0, selection::kStepDetailSize));
  } else {
    detail.clear();
    if (info.missing_detail_message != 0) {
      selection::Tell(request.attended, info.missing_detail_message);
      return selection::kStepStop;
    }
  }
  const StepFunction perform = FindStep(kind);
  if (perform == nullptr) {
    selection::Tell(request.attended, kMessageNotAvailable, {TrimmedName(kind)});
    return selection::kStepDone;
  }
  const std::string argument = layout::GetText(entry, selection::step_entry::kArgument);
  selection::StepContext step;
  step.p7 = request.p7;
  step.restarts = request.restarts;
  step.selection_path = request.selection_path;
  step.step_number = n;
  step.argument = argument;
  step.detail = detail;
  step.restart = request.restart;
  step.header = request.header;
  step.contacts = request.contacts;
  step.companies = request.companies;
  step.attended = request.attended;
  return perform(step);
}

void WriteRestart(const DispatchRequest& request) {
  if (request.restarts == 0) return;
  const std::string id = selection::TaskHeader(request.header).Id();
  store::ReportIfFailed(
      "write", request.restarts,
      store::WriteRecord(request.restarts, selection::RestartKey(id), request.restart));
}

}  // namespace

int DispatchSteps(const DispatchRequest& request) {
  Session& s = TheSession();
  int result = selection::kStepDone;
  for (bool last = false; !last;) {
    ClearFunctionKeyLabels();
    const int n = selection::NextStep(request.restart);
    // A step number outside 1 to 12 (done, or a damaged record) ends the task's steps.
    if (n < 1 || n > selection::kMaxSteps) break;
    const ConstByteSpan entry = selection::StepEntry(request.step_list, n);
    const std::string name = layout::GetText(entry, selection::step_entry::kKind);
    const std::optional<StepKind> kind = FindStepKind(name);
    result = kind.has_value() ? PerformStep(request, *kind, n, entry) : selection::kStepDone;

    messages::ClearMessageLines();
    if (result != selection::kStepStop && result != selection::kStepKeepRestart)
      result = selection::kStepDone;
    if (s.abort_flag != 0) {
      const console::KeyCode answer = selection::Upper(messages::Ask(kMessageInterrupted));
      // Any other answer goes on with the task; the key itself is no step result.
      if (answer == selection::kStepKeepRestart || answer == selection::kStepStop) {
        result = answer;
      } else {
        s.abort_flag = 0;
      }
    }
    last = result == selection::kStepStop || result == selection::kStepKeepRestart ||
           s.abort_flag != 0;
    if (result != selection::kStepKeepRestart) selection::SetNextStep(request.restart, n + 1);
    if (!ui::IsBlank(name.c_str(), static_cast<int>(selection::kStepKindWidth)))
      WriteRestart(request);
  }
  WriteRestart(request);
  return result;
}

}  // namespace ov::tasks
