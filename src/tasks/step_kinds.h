// The 15 step kinds of a task, in table order: the index is the kind number. A step entry
// names its kind by the 10-character name.

#ifndef OV_TASKS_STEP_KINDS_H_
#define OV_TASKS_STEP_KINDS_H_

#include <optional>
#include <string_view>

namespace ov::tasks {

enum class StepKind {
  kDos,
  kExport,
  kReport,
  kLetter,
  kUpdate,
  kDelete,
  kContact,
  kActivity,
  kPause,
  kImport,
  kWaitUntil,
  kAutoLetter,
  kDeleteActivities,
  kFaxLetter,
  kRemote,
};
constexpr int kStepKinds = 15;

struct StepKindInfo {
  std::string_view name;  // 10 characters, blank-padded
  // The message a step of this kind shows instead of running when the selection is sorted
  // by an activity field; 0 when it runs then too.
  int refusal_message;
  // The message shown when the kind's step detail is missing (the task then stops); 0 when
  // the step goes on without one.
  int missing_detail_message;
};

inline constexpr StepKindInfo kStepKindTable[kStepKinds] = {
    {"DOS       ", 0, 212},   {"EXPORT    ", 214, 0}, {"REPORT    ", 0, 215},
    {"LETTER    ", 216, 215}, {"UPDATE    ", 217, 0}, {"DELETE    ", 218, 0},
    {"CONTACT   ", 219, 0},   {"ACTIVITY  ", 221, 0}, {"PAUSE     ", 0, 212},
    {"IMPORT    ", 0, 0},     {"WAIT UNTIL", 0, 0},   {"AUTO LTR  ", 223, 215},
    {"DELETE ACT", 213, 0},   {"FAX LETTER", 216, 0}, {"REMOTE    ", 214, 0},
};

inline const StepKindInfo& InfoOf(StepKind kind) { return kStepKindTable[static_cast<int>(kind)]; }

// The kind whose name equals the first 10 characters of `name` (blank-padded when shorter);
// nothing for a blank name or one the table does not hold.
std::optional<StepKind> FindStepKind(std::string_view name);

}  // namespace ov::tasks

#endif  // OV_TASKS_STEP_KINDS_H_
