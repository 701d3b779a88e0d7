#include "tools/ovsetup/task_definitions.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "ovfile/escape.h"
#include "records/report_records.h"
#include "selection/task_records.h"
#include "store/record_manager.h"
#include "tasks/pause_step.h"
#include "tasks/step_kinds.h"
#include "tools/ovsetup/catalogue_text.h"
#include "tools/ovsetup/step_detail_text.h"

namespace ov::setup {
namespace {

using namespace ov::tasks;
using namespace ov::selection;
using layout::Named;

constexpr char kTaskFileName[] = "P7.DAT";
constexpr char kHeader[] =
    "# Task definitions: ovsetup compiles the files of data/tasks/ into P7.DAT of the demo\n"
    "# database; tools/ovsetup/task_definitions.h describes the form.\n";
constexpr const char* kOperators[] = {"PM", "NE", "LT", "GT", "LE", "GE", "EQ", "NF", "SF"};
constexpr std::size_t kMinDetailSize = 256;
constexpr int kFixedLength = 2 + static_cast<int>(selection::kTaskKeyLength);
constexpr std::size_t kKeyOffset = 2;
constexpr char kStepIndent[] = "  ";

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::optional<long> Number(std::string_view text, long low, long high) {
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

std::string AtLine(int line, const std::string& what) {
  return "line " + std::to_string(line) + ": " + what;
}

// The 12 key bytes of a key text (zero bytes after it).
std::string FullKey(const std::string& key_text) {
  std::string key = key_text;
  key.resize(selection::kTaskKeyLength, '\0');
  return key;
}

// The bytes from offset 14 of a record, without trailing zero bytes.
std::string Contents(const std::vector<Byte>& record) {
  std::string bytes(record.begin() + std::min(record.size(), selection::kDetailTextOffset),
                    record.end());
  bytes.erase(bytes.find_last_not_of('\0') + 1);
  return bytes;
}

// "a PAUSE step", "an UPDATE step".
std::string AStep(StepKind kind) {
  const std::string name(TrimRight(InfoOf(kind).name));
  return (std::string_view("AEIOU").find(name[0]) != std::string_view::npos ? "an " : "a ") + name +
         " step";
}

// One task while its lines are read.
struct TaskText {
  std::string id;
  std::vector<Byte> header;
  std::vector<Byte> step_list;  // empty until a step line comes
  std::vector<Byte> criteria;   // empty when there is none
  std::map<int, std::vector<Byte>> details;
  std::map<int, int> detail_lines;   // the line of each step's "detail"
  std::map<int, int> step_lines;     // the line of each step
  std::map<std::string, int> lines;  // the line of each setting of the task's own
  int sorts = 0;
  int step = 0;  // the step the lines belong to: 0 before the first step line
  std::optional<StepKind> kind;
};

// The task's selection criteria; "" or what is wrong.
std::string ParseSelectionCriteria(std::string_view rest, const Dictionaries& dictionaries,
                                   TaskText* task) {
  if (rest.find_first_not_of(' ') != rest.npos && dictionaries.contacts == nullptr) {
    return "criteria need the contact dictionary (DDB.SYS)";
  }
  if (!task->criteria.empty()) return "the selection criteria are given twice";
  criteria::Criteria c;
  if (std::string why = ParseCriteria(rest, dictionaries, &c); !why.empty()) return why;
  task->criteria = KeyedRecord(selection::kCriteriaSize, FullKey(selection::CriteriaKey(task->id)));
  std::copy(c.classes.begin(), c.classes.end(),
            task->criteria.begin() + criteria::kTaskClassesOffset);
  criteria::EncodeCriteria(c, ByteSpan(task->criteria).subspan(criteria::kTaskCriteriaOffset));
  return "";
}

std::string ParseStep(std::string_view rest, TaskText* task) {
  const auto n = Number(NextWord(&rest), 1, selection::kMaxSteps);
  if (!n) return "step takes a step number 1-12, a step kind and its argument";
  std::optional<StepKind> kind;
  std::size_t matched = 0;
  for (int k = 0; k < kStepKinds; ++k) {
    const std::string_view name = TrimRight(kStepKindTable[k].name);
    if (name.size() > matched && rest.substr(0, name.size()) == name &&
        (rest.size() == name.size() || rest[name.size()] == ' ')) {
      kind = static_cast<StepKind>(k);
      matched = name.size();
    }
  }
  if (!kind) return "no step kind of that name: " + std::string(rest);
  std::string_view argument = rest.substr(std::min(rest.size(), matched + 1));
  if (argument.size() > selection::kStepArgumentWidth)
    return "a step argument has at most 6 characters";
  if (task->step_list.empty()) {
    task->step_list =
        KeyedRecord(selection::kStepListSize, FullKey(selection::StepListKey(task->id)));
    for (int i = 1; i <= selection::kMaxSteps; ++i) {
      layout::PutText(selection::StepEntry(ByteSpan(task->step_list), i),
                      selection::step_entry::kKind, "");
      layout::PutText(selection::StepEntry(ByteSpan(task->step_list), i),
                      selection::step_entry::kArgument, "");
    }
  }
  ByteSpan entry = selection::StepEntry(ByteSpan(task->step_list), static_cast<int>(*n));
  if (layout::GetText(entry, selection::step_entry::kKind) != "          ")
    return "step " + std::to_string(*n) + " is given twice";
  layout::PutText(entry, selection::step_entry::kKind, InfoOf(*kind).name);
  layout::PutText(entry, selection::step_entry::kArgument, argument);
  task->step = static_cast<int>(*n);
  task->kind = kind;
  return "";
}

std::string ParseDetail(std::string_view rest, int line, TaskText* task) {
  const auto n = Number(NextWord(&rest), 1, selection::kMaxSteps);
  std::string bytes;
  if (!n || !ovfile::UnescapeBytes(rest, &bytes) ||
      bytes.size() + selection::kDetailTextOffset + 1 > selection::kStepDetailSize) {
    return "detail takes a step number 1-12 and at most 4792 bytes, written as text";
  }
  if (task->details.count(static_cast<int>(*n)) != 0) {
    return "the detail of step " + std::to_string(*n) + " is given twice";
  }
  std::vector<Byte> record =
      KeyedRecord(std::max(kMinDetailSize, selection::kDetailTextOffset + bytes.size() + 1),
                  FullKey(selection::StepDetailKey(task->id, static_cast<int>(*n))));
  std::copy(bytes.begin(), bytes.end(), record.begin() + selection::kDetailTextOffset);
  task->details[static_cast<int>(*n)] = std::move(record);
  task->detail_lines[static_cast<int>(*n)] = line;
  return "";
}

// The lines that belong to a step; "" or what is wrong.
std::string ParseStepLine(std::string_view keyword, std::string_view rest, int line,
                          const Dictionaries& dictionaries, TaskText* task) {
  if (keyword == "detail") return ParseDetail(rest, line, task);
  if (keyword == DetailKeyword(StepKind::kLetter)) {
    if (task->kind != StepKind::kLetter && task->kind != StepKind::kAutoLetter) {
      return "letter lines belong to a LETTER or AUTO LTR step: step " +
             std::to_string(task->step) + " is " + AStep(*task->kind);
    }
    return ParseLetterDetail(rest, FullKey(selection::StepDetailKey(task->id, task->step)),
                             &task->details[task->step]);
  }
  if (task->kind == StepKind::kReport && (keyword == "report" || keyword == "criteria")) {
    return ParseReportDetail(keyword, rest, dictionaries.contacts,
                             FullKey(selection::StepDetailKey(task->id, task->step)),
                             &task->details[task->step]);
  }
  if (keyword == "report") {
    return "report lines belong to a REPORT step: step " + std::to_string(task->step) + " is " +
           AStep(*task->kind);
  }
  for (const StepKind kind : {StepKind::kUpdate, StepKind::kActivity, StepKind::kDeleteActivities,
                              StepKind::kExport, StepKind::kRemote}) {
    if (keyword != DetailKeyword(kind)) continue;
    // Several kinds share the activity criteria line: the step's own kind is the one taken.
    if (task->kind != kind && DetailKeyword(*task->kind) == keyword) continue;
    if (task->kind != kind) {
      return std::string(keyword) + " lines belong to " + AStep(kind) + ": step " +
             std::to_string(task->step) + " is " + AStep(*task->kind);
    }
    if (dictionaries.contacts == nullptr) {
      return std::string(keyword) + " lines need the contact dictionary (DDB.SYS)";
    }
    return ParseDetailLine(kind, rest, *dictionaries.contacts,
                           FullKey(selection::StepDetailKey(task->id, task->step)),
                           &task->details[task->step]);
  }
  return "the task's settings come before its steps; not a line of a step: " + std::string(keyword);
}

// Parses one setting of the task's own; "" or what is wrong.
std::string ParseSetting(std::string_view keyword, std::string_view rest,
                         const Dictionaries& dictionaries, TaskText* task) {
  ByteSpan header(task->header);
  if (keyword == "description") {
    if (rest.size() > selection::task_header::kDescription.width)
      return "a description has at most 30 characters";
    layout::PutText(header, selection::task_header::kDescription, rest);
  } else if (keyword == "selection") {
    if (rest.size() != 1 || std::string_view("AFSR").find(rest[0]) == std::string_view::npos) {
      return "the selection is A, F, S or R";
    }
    layout::PutByte(header, selection::task_header::kSelectionKind, static_cast<Byte>(rest[0]));
  } else if (keyword == "no-selection-file" && rest.empty()) {
    // Marked in the range's value once the task's lines are all read.
  } else if (keyword == "sample") {
    for (std::size_t i = 0; i < selection::task_header::kSampleValues.count; ++i) {
      const auto value = Number(NextWord(&rest), 0, 32767);
      if (!value) return "sample takes three numbers 0-32767";
      layout::PutWord(header, selection::task_header::kSampleValues,
                      static_cast<std::uint16_t>(*value), i);
    }
    if (!rest.empty()) return "sample takes three numbers 0-32767";
  } else if (keyword == "maximum") {
    const auto value = Number(rest, 0, 2147483647);
    if (!value) return "maximum takes a number 0-2147483647";
    EncodeFixed32(Field(header, selection::task_header::kSampleValues.offset, 4),
                  static_cast<std::uint32_t>(*value));
  } else if (keyword == "sort") {
    const auto field = Number(NextWord(&rest), 1, 32767);
    if (!field || (rest != "" && rest != "A" && rest != "D")) {
      return "sort takes a field number 1-32767 and A or D";
    }
    if (task->sorts == selection::kSortFields) return "a task has at most 10 sort fields";
    layout::PutWord(header, selection::task_header::kSortFields, static_cast<std::uint16_t>(*field),
                    task->sorts);
    layout::PutByte(header, selection::task_header::kSortDirections, rest == "D" ? 'D' : ' ',
                    task->sorts);
    ++task->sorts;
  } else if (keyword == "range") {
    const std::string_view name = NextWord(&rest);
    const auto op = std::find(std::begin(kOperators), std::end(kOperators), name);
    const std::string_view digit = NextWord(&rest);
    std::string value;
    if (op == std::end(kOperators) || digit.size() != 1 || digit[0] < '0' || digit[0] > '9' ||
        !ovfile::UnescapeBytes(rest, &value) ||
        value.size() > selection::task_header::kRangeValue.width) {
      return "range takes an operator (PM NE LT GT LE GE EQ NF SF), a key number 0-9 and a "
             "value of at most 41 characters";
    }
    layout::PutByte(header, selection::task_header::kRangeOperator,
                    static_cast<Byte>(op - std::begin(kOperators)));
    layout::PutByte(header, selection::task_header::kRangeKeyNumber, static_cast<Byte>(digit[0]));
    layout::PutText(header, selection::task_header::kRangeValue, value);
  } else if (keyword == "next") {
    if (rest.size() > selection::kTaskIdWidth) return "a task id has at most 10 characters";
    layout::PutText(header, selection::task_header::kNextTask, rest);
  } else if (keyword == "unattended" && rest.empty()) {
    layout::PutByte(header, selection::task_header::kUnattended, 'Y');
  } else if (keyword == "criteria") {
    return ParseSelectionCriteria(rest, dictionaries, task);
  } else {
    return "unknown setting: " + std::string(keyword);
  }
  return "";
}

// The line of a setting of the task's own; 0 when the task has none.
int LineOf(const TaskText& task, const std::string& setting) {
  const auto it = task.lines.find(setting);
  return it == task.lines.end() ? 0 : it->second;
}

// What is wrong with a setting that needs another selection kind; "" when nothing is.
std::string SelectionConflict(const TaskText& task, const std::string& setting, Byte wanted) {
  const int line = LineOf(task, setting);
  const Byte kind = layout::GetByte(task.header, selection::task_header::kSelectionKind);
  if (line == 0 || kind == wanted) return "";
  const int selection = LineOf(task, "selection");
  return AtLine(
      line, setting + " needs selection " + std::string(1, static_cast<char>(wanted)) + ", not " +
                std::string(1, static_cast<char>(kind)) +
                (selection != 0 ? " (line " + std::to_string(selection) + ")" : " (the default)"));
}

// Checks the settings of a parsed task against each other and adds its records; "" or what
// is wrong.
std::string Finish(TaskText& task, TaskRecords* records) {
  const std::pair<const char*, Byte> needs[] = {{"no-selection-file", selection::kSelectAll},
                                                {"criteria", selection::kSelectByCriteria},
                                                {"maximum", selection::kSelectByCriteria},
                                                {"sample", selection::kSelectSample}};
  for (const auto& [setting, kind] : needs) {
    if (std::string why = SelectionConflict(task, setting, kind); !why.empty()) return why;
  }
  if (const int range = LineOf(task, "range"); range != 0) {
    if (const int none = LineOf(task, "no-selection-file"); none != 0) {
      return AtLine(std::max(range, none),
                    "range and no-selection-file (lines " + std::to_string(std::min(range, none)) +
                        " and " + std::to_string(std::max(range, none)) +
                        ") cannot go together: the mark of a task without a selection file "
                        "lies in the range's value");
    }
    if (layout::GetByte(task.header, selection::task_header::kSelectionKind) ==
        selection::kSelectByHand) {
      return AtLine(range,
                    "a range does not go with selection R: contacts picked by hand "
                    "take no key range");
    }
  }
  for (const auto& [n, line] : task.detail_lines) {
    if (task.step_list.empty()) break;
    const auto kind = FindStepKind(layout::GetText(
        selection::StepEntry(ConstByteSpan(task.step_list), n), selection::step_entry::kKind));
    if (kind && !DetailKeyword(*kind).empty()) {
      return AtLine(line, "step " + std::to_string(n) + " is " + AStep(*kind) +
                              ": its detail is given by the lines after its step line");
    }
    if (kind == StepKind::kPause &&
        GetText(ConstByteSpan(task.details[n]).subspan(selection::kDetailTextOffset)).size() >
            kPauseTextWidth) {
      return AtLine(line, "a PAUSE text has at most 77 characters: it is shown inside the frame");
    }
  }
  for (const auto& [n, line] : task.step_lines) {
    const ConstByteSpan entry = selection::StepEntry(ConstByteSpan(task.step_list), n);
    if (FindStepKind(layout::GetText(entry, step_entry::kKind)) == StepKind::kReport) {
      if (TrimRight(layout::GetText(entry, step_entry::kArgument)).empty()) {
        return AtLine(line, "a REPORT step names its report");
      }
      const auto detail = task.details.find(n);
      if (detail == task.details.end() ||
          layout::GetByte(detail->second, records::ReportDetailField("destination")) == 0) {
        return AtLine(line, "a REPORT step needs a report line: where the report goes");
      }
      continue;
    }
    if (FindStepKind(layout::GetText(entry, step_entry::kKind)) != StepKind::kLetter) continue;
    if (TrimRight(layout::GetText(entry, step_entry::kArgument)).empty()) {
      return AtLine(line, "a LETTER step names its letter");
    }
    if (task.details.count(n) == 0) {
      return AtLine(line, "a LETTER step needs a letter line: where its letters go");
    }
  }
  if (LineOf(task, "no-selection-file") != 0) {
    layout::Bytes(ByteSpan(task.header),
                  selection::task_header::kRangeValue)[selection::kNoSelectionIndex] =
        selection::kNoSelectionMark;
  }
  (*records)[FullKey(selection::HeaderKey(task.id))] = task.header;
  if (!task.step_list.empty())
    (*records)[FullKey(selection::StepListKey(task.id))] = task.step_list;
  if (!task.criteria.empty()) (*records)[FullKey(selection::CriteriaKey(task.id))] = task.criteria;
  for (auto& [n, detail] : task.details)
    (*records)[FullKey(selection::StepDetailKey(task.id, n))] = detail;
  return "";
}

TaskText NewTask(std::string_view id) {
  TaskText task;
  task.id = selection::TaskId(id);
  task.header = KeyedRecord(selection::kTaskHeaderSize, FullKey(selection::HeaderKey(id)));
  ByteSpan header(task.header);
  layout::PutText(header, selection::task_header::kId, task.id);
  layout::PutText(header, selection::task_header::kDescription, "");
  layout::PutByte(header, selection::task_header::kSelectionKind, selection::kSelectAll);
  layout::PutText(header, selection::task_header::kNextTask, "");
  layout::PutByte(header, selection::task_header::kUnattended, 'N');
  layout::PutByte(header, selection::task_header::kRangeKeyNumber, '0');
  layout::PutText(header, selection::task_header::kRangeValue, "");
  return task;
}

// The lines of the header's settings.
std::string HeaderLines(const ConstByteSpan h) {
  std::string text =
      "task " + std::string(TrimRight(layout::GetText(h, selection::task_header::kId))) + "\n";
  const std::string description(
      TrimRight(layout::GetText(h, selection::task_header::kDescription)));
  if (!description.empty()) text += "description " + description + "\n";
  const Byte kind = layout::GetByte(h, selection::task_header::kSelectionKind);
  text += "selection " + std::string(1, static_cast<char>(kind)) + "\n";
  const bool no_selection = selection::TaskHeader(h).WorksWithoutSelection();
  if (no_selection) text += "no-selection-file\n";
  if (kind == selection::kSelectByCriteria) {
    if (const std::uint32_t most =
            DecodeFixed32(Field(h, selection::task_header::kSampleValues.offset, 4));
        most != 0) {
      text += "maximum " + std::to_string(most) + "\n";
    }
  } else if (layout::GetWord(h, selection::task_header::kSampleValues, 0) != 0 ||
             layout::GetWord(h, selection::task_header::kSampleValues, 1) != 0 ||
             layout::GetWord(h, selection::task_header::kSampleValues, 2) != 0) {
    text += "sample " +
            std::to_string(layout::GetWord(h, selection::task_header::kSampleValues, 0)) + " " +
            std::to_string(layout::GetWord(h, selection::task_header::kSampleValues, 1)) + " " +
            std::to_string(layout::GetWord(h, selection::task_header::kSampleValues, 2)) + "\n";
  }
  for (std::size_t i = 0; i < selection::task_header::kSortFields.count &&
                          layout::GetWord(h, selection::task_header::kSortFields, i) != 0;
       ++i) {
    text += "sort " +
            std::to_string(layout::GetSignedWord(h, selection::task_header::kSortFields, i)) +
            (layout::GetByte(h, selection::task_header::kSortDirections, i) == 'D' ? " D" : " A") +
            "\n";
  }
  std::string value(
      reinterpret_cast<const char*>(layout::Bytes(h, selection::task_header::kRangeValue).data()),
      selection::task_header::kRangeValue.width);
  if (no_selection) value[selection::kNoSelectionIndex] = ' ';
  value.erase(value.find_last_not_of(std::string(" \0", 2)) + 1);
  const Byte op = layout::GetByte(h, selection::task_header::kRangeOperator);
  const Byte digit = layout::GetByte(h, selection::task_header::kRangeKeyNumber);
  if (op != 0 || digit != '0' || !value.empty()) {
    text += "range " + std::string(op < std::size(kOperators) ? kOperators[op] : "PM") + " " +
            std::string(1, static_cast<char>(digit)) +
            (value.empty() ? "" : " " + ovfile::EscapeBytes(value)) + "\n";
  }
  const std::string next(TrimRight(layout::GetText(h, selection::task_header::kNextTask)));
  if (!next.empty()) text += "next " + next + "\n";
  if (selection::TaskHeader(h).Unattended()) text += "unattended\n";
  return text;
}

// The lines of step n's detail record.
std::string DetailLines(StepKind kind, int n, const std::vector<Byte>& detail,
                        const Dictionaries& dictionaries, std::string* error) {
  if (kind == StepKind::kReport) {
    std::string text = ReportDetailText(detail, dictionaries.contacts, kStepIndent, error);
    if (!error->empty()) *error = "step " + std::to_string(n) + ": " + *error;
    return text;
  }
  if (kind == StepKind::kLetter || kind == StepKind::kAutoLetter) {
    std::string text = LetterDetailText(detail, kStepIndent, error);
    if (!error->empty()) *error = "step " + std::to_string(n) + ": " + *error;
    return text;
  }
  if (DetailKeyword(kind).empty()) {
    return kStepIndent + std::string("detail ") + std::to_string(n) + " " +
           ovfile::EscapeBytes(Contents(detail)) + "\n";
  }
  if (dictionaries.contacts == nullptr) {
    *error = "step " + std::to_string(n) + " needs the contact dictionary (DDB.SYS)";
    return "";
  }
  const std::string text =
      DetailLinesText(kind, detail, *dictionaries.contacts, kStepIndent, error);
  if (!error->empty()) *error = "step " + std::to_string(n) + ": " + *error;
  return text;
}

// The text of one task's records (header first).
std::string TaskLines(const std::vector<const std::vector<Byte>*>& records,
                      const Dictionaries& dictionaries, std::string* error) {
  const std::vector<Byte>& header = *records.front();
  if (header.size() < selection::kTaskHeaderSize) {
    *error = "a task header is shorter than 146 bytes";
    return "";
  }
  std::string text = HeaderLines(header);
  const std::vector<Byte>* step_list = nullptr;
  std::map<int, const std::vector<Byte>*> details;
  for (std::size_t r = 1; r < records.size(); ++r) {
    const std::vector<Byte>& record = *records[r];
    const std::string suffix(record.begin() + kKeyOffset + selection::kTaskIdWidth,
                             record.begin() + kKeyOffset + selection::kTaskKeyLength);
    if (suffix == "01") {
      const ConstByteSpan bytes(record);
      const criteria::Criteria c = criteria::DecodeCriteria(
          bytes.subspan(std::min(bytes.size(), criteria::kTaskCriteriaOffset)),
          bytes.subspan(std::min(bytes.size(), criteria::kTaskClassesOffset)));
      const std::string criteria = CriteriaText(c, dictionaries, error);
      text += criteria.empty() ? "criteria\n" : "criteria " + criteria + "\n";
    } else if (suffix == "02" && record.size() >= selection::kStepListSize) {
      step_list = &record;
    } else if (const auto n = Number(TrimRight(suffix), 10, 21)) {
      details[static_cast<int>(*n) - 9] = &record;
    } else if (suffix != "RS") {
      *error = "P7.DAT holds a record that is no task record: " + ovfile::EscapeBytes(suffix);
    }
    if (!error->empty()) return "";
  }
  for (int n = 1; n <= selection::kMaxSteps && step_list != nullptr; ++n) {
    const ConstByteSpan entry = selection::StepEntry(ConstByteSpan(*step_list), n);
    const std::string name(TrimRight(layout::GetText(entry, selection::step_entry::kKind)));
    if (name.empty()) continue;
    const std::string argument(TrimRight(layout::GetText(entry, selection::step_entry::kArgument)));
    text +=
        "step " + std::to_string(n) + " " + name + (argument.empty() ? "" : " " + argument) + "\n";
    const auto detail = details.find(n);
    if (detail == details.end()) continue;
    const auto kind = FindStepKind(name);
    text += DetailLines(kind.value_or(StepKind::kDos), n, *detail->second, dictionaries, error);
    if (!error->empty()) return "";
    details.erase(detail);
  }
  // Details of steps the list leaves empty.
  for (const auto& [n, detail] : details) {
    text += DetailLines(StepKind::kDos, n, *detail, dictionaries, error);
  }
  return text;
}

}  // namespace

std::string ParseTaskDefinitions(std::string_view text, TaskRecords* records,
                                 const Dictionaries& dictionaries) {
  std::optional<TaskText> task;
  int line_number = 0;
  for (std::string_view line : SplitLines(text)) {
    ++line_number;
    line.remove_prefix(std::min(line.size(), line.find_first_not_of(' ')));
    if (line.empty() || line[0] == '#') continue;
    std::string_view rest = line;
    const std::string_view keyword = NextWord(&rest);
    std::string error;
    if (keyword == "task") {
      if (rest.empty() || rest.size() > selection::kTaskIdWidth) {
        error = "a task id has 1 to 10 characters";
      } else if (task) {
        if (std::string why = Finish(*task, records); !why.empty()) return why;
      }
      if (error.empty() && records->count(FullKey(selection::HeaderKey(rest))) != 0) {
        error = "task " + std::string(rest) + " is defined twice";
      }
      if (error.empty()) task = NewTask(rest);
    } else if (!task) {
      error = "a task begins with \"task ID\"";
    } else if (keyword == "step") {
      error = ParseStep(rest, &*task);
      if (error.empty()) task->step_lines[task->step] = line_number;
    } else if (task->step != 0) {
      error = ParseStepLine(keyword, rest, line_number, dictionaries, &*task);
    } else {
      error = ParseSetting(keyword, rest, dictionaries, &*task);
      task->lines.emplace(std::string(keyword), line_number);
    }
    if (!error.empty()) return AtLine(line_number, error);
  }
  return task ? Finish(*task, records) : "";
}

std::string TaskDefinitionsText(const TaskRecords& records, std::string* error,
                                const Dictionaries& dictionaries) {
  std::string text = kHeader;
  error->clear();
  // Records of one task lie together, the header first: its key has zero bytes after the id.
  for (auto it = records.begin(); it != records.end();) {
    const std::string id = it->first.substr(0, selection::kTaskIdWidth);
    std::vector<const std::vector<Byte>*> task;
    for (; it != records.end() && it->first.compare(0, selection::kTaskIdWidth, id) == 0; ++it) {
      task.push_back(&it->second);
    }
    if (records.count(FullKey(selection::HeaderKey(id))) == 0) {
      if (task.size() == 1 && records.find(selection::RestartKey(id)) != records.end()) continue;
      *error = "task " + id + " has records but no header";
      return "";
    }
    text += "\n" + TaskLines(task, dictionaries, error);
    if (!error->empty()) {
      *error = "task " + std::string(TrimRight(id)) + ": " + *error;
      return "";
    }
  }
  return text;
}

std::string WriteTaskFile(std::string_view directory, const TaskRecords& records) {
  const std::string path = RecordFilePath(directory, kTaskFileName);
  if (store::Status s =
          store::CreateFile(path, static_cast<int>(selection::kTaskKeyLength),
                            static_cast<int>(selection::kStepDetailSize), kFixedLength);
      s != 0) {
    return StatusError("create " + path, s);
  }
  OpenRecordFile file(path, store::kOpenNormal);
  if (file.status() != 0) return StatusError("open " + path, file.status());
  for (const auto& [key, record] : records) {
    const std::string key_text = key.substr(0, key.find('\0'));
    if (store::Status s = store::WriteRecord(file.handle(), key_text, record); s != 0) {
      return StatusError("write " + ovfile::EscapeBytes(key) + " to " + path, s);
    }
  }
  return "";
}

std::string ReadTaskFile(std::string_view directory, TaskRecords* records) {
  records->clear();
  const std::string path = RecordFilePath(directory, kTaskFileName);
  OpenRecordFile file(path, store::kOpenReadOnly);
  if (file.status() != 0) return StatusError("open " + path, file.status());
  if (store::Status s = store::Start(file.handle(), 0, ""); s != 0 && s != 4) {
    return StatusError("start " + path, s);
  }
  for (;;) {
    std::vector<Byte> record(selection::kStepDetailSize, 0);
    const store::Status s = store::ReadNext(file.handle(), record);
    if (s == 9) return "";
    if (s != 0) return StatusError("read " + path, s);
    record.resize(
        std::clamp<std::size_t>(DecodeFixed16(record), kFixedLength, selection::kStepDetailSize));
    const std::string key(record.begin() + kKeyOffset, record.begin() + kFixedLength);
    (*records)[key] = std::move(record);
  }
}

std::string CompileTasks(const std::string& source_dir, std::string_view directory) {
  LoadedDictionaries dictionaries;
  LoadDictionaries(directory, &dictionaries);
  TaskRecords records;
  for (const std::string& file : TextFilesIn(source_dir)) {
    std::string text;
    if (!ReadTextFile(file, &text)) return file + ": cannot be read";
    if (std::string error = ParseTaskDefinitions(text, &records, dictionaries.in_use);
        !error.empty()) {
      return file + ", " + error;
    }
  }
  return WriteTaskFile(directory, records);
}

std::string DecompileTasks(std::string_view directory, const std::string& text_path) {
  TaskRecords records;
  if (std::string error = ReadTaskFile(directory, &records); !error.empty()) return error;
  LoadedDictionaries dictionaries;
  LoadDictionaries(directory, &dictionaries);
  std::string error;
  const std::string text = TaskDefinitionsText(records, &error, dictionaries.in_use);
  if (!error.empty()) return error;
  if (!WriteTextFile(text_path, text)) return text_path + ": cannot be written";
  return "";
}

}  // namespace ov::setup
