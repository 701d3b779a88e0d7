// The records of a task in P7.DAT (definitions directory). Every record begins with the
// record envelope and key 0, 12 bytes at offset 2: the 10-character task id and a
// 2-character suffix naming the record.
//
//   record              key                          size
//   task header         id + 2 zero bytes            146
//   selection criteria  id + "01"                    908
//   step list           id + "02"                    908
//   step detail         id + "10" ... "21"           256 to 4807 (step n: n + 9 as "%2d")
//   restart             id + "RS"                    200
//
//   Task header                              Step list
//   0    2   record length                   0    2   record length
//   2    10  task id                         2    12  key
//   12   2   zero (key suffix)               14   16x12 step entries:
//   14   30  description                              0  10 step kind name (blank: none)
//   44   1   selection kind A, F, S, R                10 6  argument
//   46   6   kind S: n, first taken, most
//            kind F: 32-bit maximum          Restart record
//   52   20  sort fields: 10 field numbers   0    2   record length (200)
//   72   10  sort directions ('D' down)      2    10  task id
//   82   10  next task (blank: none)         12   2   "RS"
//   92   1   unattended 'Y'                  14   2   next step, "01" to "13"
//   93   1   key-range operator 0-8          16   101 progress data of the step
//   94   1   key-range key number digit
//   95   41  key-range value; with kind A a second byte of 254 means no selection file
//   136  10  not interpreted
//
// A step detail holds, for DOS and PAUSE, the text from offset 14 up to a zero byte; what it
// holds for other kinds belongs to their steps.

#ifndef OV_SELECTION_TASK_RECORDS_H_
#define OV_SELECTION_TASK_RECORDS_H_

#include <string>
#include <string_view>

#include "platform/coding.h"
#include "platform/layout.h"

namespace ov::selection {

constexpr std::size_t kTaskKeyLength = 12;
constexpr std::size_t kTaskIdWidth = 10;
constexpr std::size_t kTaskHeaderSize = 146;
constexpr std::size_t kCriteriaSize = 908;
constexpr std::size_t kStepListSize = 908;
constexpr std::size_t kStepDetailSize = 4807;  // the largest step detail
constexpr std::size_t kRestartSize = 200;
constexpr int kMaxSteps = 12;
constexpr int kSortFields = 10;
constexpr std::size_t kStepEntrySize = 16;
constexpr std::size_t kStepKindWidth = 10;
constexpr std::size_t kStepArgumentWidth = 6;
// Where the text of a DOS or PAUSE step detail, and the contents of a criteria record, begin.
constexpr std::size_t kDetailTextOffset = 14;

inline constexpr layout::Field kTaskHeaderLayout[] = {
    {"length", 0, 2, layout::Kind::kWord},
    {"task id", 2, kTaskIdWidth, layout::Kind::kText},
    {"suffix", 12, 2, layout::Kind::kZero},
    {"description", 14, 30, layout::Kind::kText},
    {"selection kind", 44, 1, layout::Kind::kByte},
    {"sample values", 46, 2, layout::Kind::kWord, 3},
    {"sort fields", 52, 2, layout::Kind::kWord, kSortFields},
    {"sort directions", 72, 1, layout::Kind::kByte, kSortFields},
    {"next task", 82, kTaskIdWidth, layout::Kind::kText},
    {"unattended", 92, 1, layout::Kind::kByte},
    {"range operator", 93, 1, layout::Kind::kByte},
    {"range key number", 94, 1, layout::Kind::kDigit},
    {"range value", 95, 41, layout::Kind::kText},
    {"reserved", 136, 10, layout::Kind::kBytes},
};
static_assert(layout::IsValidLayout(kTaskHeaderLayout, kTaskHeaderSize));

inline constexpr layout::Field kStepListLayout[] = {
    {"length", 0, 2, layout::Kind::kWord},
    {"key", 2, kTaskKeyLength, layout::Kind::kText},
    {"steps", 14, kStepEntrySize, layout::Kind::kBytes, kMaxSteps},
};
static_assert(layout::IsValidLayout(kStepListLayout, kStepListSize));

inline constexpr layout::Field kStepEntryLayout[] = {
    {"kind", 0, kStepKindWidth, layout::Kind::kText},
    {"argument", kStepKindWidth, kStepArgumentWidth, layout::Kind::kText},
};
static_assert(layout::IsValidLayout(kStepEntryLayout, kStepEntrySize));

inline constexpr layout::Field kRestartLayout[] = {
    {"length", 0, 2, layout::Kind::kWord},       {"task id", 2, kTaskIdWidth, layout::Kind::kText},
    {"suffix", 12, 2, layout::Kind::kText},      {"next step", 14, 2, layout::Kind::kText},
    {"progress", 16, 101, layout::Kind::kBytes},
};
static_assert(layout::IsValidLayout(kRestartLayout, kRestartSize));

// A record whose contents the runner does not read field by field: the envelope and key.
inline constexpr layout::Field kKeyedRecordLayout[] = {
    {"length", 0, 2, layout::Kind::kWord},
    {"key", 2, kTaskKeyLength, layout::Kind::kText},
};

// The fields by name, for the code that writes them; readers go through TaskHeader.
namespace task_header {
inline constexpr const layout::Field& kId = layout::Named(kTaskHeaderLayout, "task id");
inline constexpr const layout::Field& kDescription =
    layout::Named(kTaskHeaderLayout, "description");
inline constexpr const layout::Field& kSelectionKind =
    layout::Named(kTaskHeaderLayout, "selection kind");
inline constexpr const layout::Field& kSampleValues =
    layout::Named(kTaskHeaderLayout, "sample values");
inline constexpr const layout::Field& kSortFields = layout::Named(kTaskHeaderLayout, "sort fields");
inline constexpr const layout::Field& kSortDirections =
    layout::Named(kTaskHeaderLayout, "sort directions");
inline constexpr const layout::Field& kNextTask = layout::Named(kTaskHeaderLayout, "next task");
inline constexpr const layout::Field& kUnattended = layout::Named(kTaskHeaderLayout, "unattended");
inline constexpr const layout::Field& kRangeOperator =
    layout::Named(kTaskHeaderLayout, "range operator");
inline constexpr const layout::Field& kRangeKeyNumber =
    layout::Named(kTaskHeaderLayout, "range key number");
inline constexpr const layout::Field& kRangeValue = layout::Named(kTaskHeaderLayout, "range value");
}  // namespace task_header
namespace step_entry {
inline constexpr const layout::Field& kKind = layout::Named(kStepEntryLayout, "kind");
inline constexpr const layout::Field& kArgument = layout::Named(kStepEntryLayout, "argument");
}  // namespace step_entry

// The header's selection kinds.
constexpr Byte kSelectAll = 'A';
constexpr Byte kSelectByCriteria = 'F';
constexpr Byte kSelectSample = 'S';
constexpr Byte kSelectByHand = 'R';
// With kind 'A', this byte at index 1 of the key-range value: no selection file.
constexpr std::size_t kNoSelectionIndex = 1;
constexpr Byte kNoSelectionMark = 254;

// The 10-character task id of an id: its first 10 characters, blank-padded.
std::string TaskId(std::string_view id);

// Key texts: the header's (the id; the record manager fills the suffix with zero bytes), and
// the id followed by "01", "02", "RS" or the two digits of step n's detail (n + 9, "%2d").
std::string HeaderKey(std::string_view id);
std::string CriteriaKey(std::string_view id);
std::string StepListKey(std::string_view id);
std::string RestartKey(std::string_view id);
std::string StepDetailKey(std::string_view id, int step);

// A task header read through its fields, as forms::FieldEntry reads a screen field: what
// the runner, the selection and the steps ask of a task.
class TaskHeader {
 public:
  // REQUIRES: header holds kTaskHeaderSize bytes and outlives the view.
  explicit TaskHeader(ConstByteSpan header) : bytes_(header) {}

  std::string Id() const { return layout::GetText(bytes_, task_header::kId); }
  std::string Description() const { return layout::GetText(bytes_, task_header::kDescription); }
  Byte SelectionKind() const { return layout::GetByte(bytes_, task_header::kSelectionKind); }
  // Sample value i of kind S: 0 every n-th, 1 the first taken, 2 the most taken.
  int SampleValue(int i) const {
    return layout::GetSignedWord(bytes_, task_header::kSampleValues, i);
  }
  // Sort field i (0 to 9): a field number, 0 ending the list; down when its direction is 'D'.
  int SortField(int i) const { return layout::GetSignedWord(bytes_, task_header::kSortFields, i); }
  bool SortsDown(int i) const {
    return layout::GetByte(bytes_, task_header::kSortDirections, i) == 'D';
  }
  std::string NextTask() const { return layout::GetText(bytes_, task_header::kNextTask); }
  bool Unattended() const { return layout::GetByte(bytes_, task_header::kUnattended) == 'Y'; }
  Byte RangeOperator() const { return layout::GetByte(bytes_, task_header::kRangeOperator); }
  Byte RangeKeyDigit() const { return layout::GetByte(bytes_, task_header::kRangeKeyNumber); }
  std::string RangeValue() const { return layout::GetText(bytes_, task_header::kRangeValue); }
  // Kind A with the mark of no selection file.
  bool WorksWithoutSelection() const;
  // True when one of the 10 sort fields is an activity field (12 to 20).
  bool SortsByActivity() const;

 private:
  ConstByteSpan bytes_;
};

// The 16 bytes of step n's entry in a step list. REQUIRES: 1 <= n <= 12.
ConstByteSpan StepEntry(ConstByteSpan step_list, int n);
ByteSpan StepEntry(ByteSpan step_list, int n);

// A restart record for the task: envelope 200, key id + "RS", next step "01", the rest zero.
void PrepareRestart(std::string_view id, ByteSpan restart);
// The next step a restart record names; 0 when its two characters are not digits.
int NextStep(ConstByteSpan restart);
// Stores step n ("%02d") as the next step and clears the progress data.
void SetNextStep(ByteSpan restart, int n);

}  // namespace ov::selection

#endif  // OV_SELECTION_TASK_RECORDS_H_
