/*
 * Builds the keys under which a task's records are stored and reads or writes the parts of them
 * that the runner works with. Keys are a fixed-width id plus a suffix, so one id leads to the
 * header, criteria, steps and restart record. PrepareRestart starts a restart record at step 1;
 * SetNextStep then moves it on and NextStep reads it back.
 */
#include "selection/task_records.h"

#include <algorithm>
#include <cstdio>

#include "records/field_dictionary.h"

namespace ov::selection {
namespace {

using layout::Named;

constexpr const layout::Field& kNextStep = Named(kRestartLayout, "next step");

std::string WithSuffix(std::string_view id, std::string_view suffix) {
  return TaskId(id) + std::string(suffix);
}

}  // namespace

std::string TaskId(std::string_view id) {
  std::string text(id.substr(0, std::min(id.size(), kTaskIdWidth)));
  text.resize(kTaskIdWidth, ' ');
  return text;
}

std::string HeaderKey(std::string_view id) { return TaskId(id); }
std::string CriteriaKey(std::string_view id) { return WithSuffix(id, "01"); }
std::string StepListKey(std::string_view id) { return WithSuffix(id, "02"); }
std::string RestartKey(std::string_view id) { return WithSuffix(id, "RS"); }

std::string StepDetailKey(std::string_view id, int step) {
  char suffix[16];
  // Step 1 gives "10" and step 12 gives "21", so no detail shares a key with "01" or "02".
  std::snprintf(suffix, sizeof suffix, "%2d", step + 9);
  return WithSuffix(id, suffix);
}

bool TaskHeader::WorksWithoutSelection() const {
  return SelectionKind() == kSelectAll &&
         layout::Bytes(bytes_, task_header::kRangeValue)[kNoSelectionIndex] == kNoSelectionMark;
}

bool TaskHeader::SortsByActivity() const {
  for (int i = 0; i < kSortFields; ++i) {
    if (records::IsActivityField(SortField(i))) return true;
  }
  return false;
}

ConstByteSpan StepEntry(ConstByteSpan step_list, int n) {
  // Steps count from 1 and the layout from 0: step 3 is index 2, at offset 14 + 2 * 16 = 46.
  return layout::Bytes(step_list, Named(kStepListLayout, "steps"), n - 1);
}
ByteSpan StepEntry(ByteSpan step_list, int n) {
  return layout::Bytes(step_list, Named(kStepListLayout, "steps"), n - 1);
}

void PrepareRestart(std::string_view id, ByteSpan restart) {
  std::fill(restart.begin(), restart.end(), Byte{0});
  layout::PutWord(restart, Named(kRestartLayout, "length"), kRestartSize);
  layout::PutText(restart, Named(kRestartLayout, "task id"), TaskId(id));
  layout::PutText(restart, Named(kRestartLayout, "suffix"), "RS");
  SetNextStep(restart, 1);
}

int NextStep(ConstByteSpan restart) {
  ConstByteSpan digits = layout::Bytes(restart, kNextStep);
  int n = 0;
  for (Byte b : digits) {
    // Blank or damaged digits give 0, which is no step's number; "07" gives 7.
    if (b < '0' || b > '9') return 0;
    n = n * 10 + (b - '0');
  }
  return n;
}

void SetNextStep(ByteSpan restart, int n) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", n);
  layout::PutText(restart, kNextStep, digits);
  // The old progress belongs to the previous step, so the new one must not resume from it.
  layout::Clear(restart, Named(kRestartLayout, "progress"));
}

}  // namespace ov::selection
