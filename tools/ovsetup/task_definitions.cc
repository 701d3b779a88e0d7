#include "tools/ovsetup/task_definitions.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>

#include "ovfile/escape.h"
#include "store/record_manager.h"
#include "tasks/step_kinds.h"
#include "tasks/task_records.h"
#include "tools/ovsetup/catalogue_text.h"

namespace ov::setup {
namespace {

namespace fs = std::filesystem;
using namespace ov::tasks;
using layout::Named;

constexpr char kTaskFileName[] = "P7.DAT";
constexpr char kHeader[] =
    "# Task definitions: ovsetup compiles the files of data/tasks/ into P7.DAT of the demo\n"
    "# database; tools/ovsetup/task_definitions.h describes the form.\n";
constexpr const char* kOperators[] = {"PM", "NE", "LT", "GT", "LE", "GE", "EQ", "NF", "SF"};
constexpr std::size_t kMinDetailSize = 256;
constexpr int kFixedLength = 2 + static_cast<int>(kTaskKeyLength);
constexpr std::size_t kKeyOffset = 2;

constexpr const layout::Field& kId = Named(kTaskHeaderLayout, "task id");
constexpr const layout::Field& kDescription = Named(kTaskHeaderLayout, "description");
constexpr const layout::Field& kKind = Named(kTaskHeaderLayout, "selection kind");
constexpr const layout::Field& kSample = Named(kTaskHeaderLayout, "sample values");
constexpr const layout::Field& kSorts = Named(kTaskHeaderLayout, "sort fields");
constexpr const layout::Field& kDirections = Named(kTaskHeaderLayout, "sort directions");
constexpr const layout::Field& kNext = Named(kTaskHeaderLayout, "next task");
constexpr const layout::Field& kUnattended = Named(kTaskHeaderLayout, "unattended");
constexpr const layout::Field& kOperator = Named(kTaskHeaderLayout, "range operator");
constexpr const layout::Field& kKeyNumber = Named(kTaskHeaderLayout, "range key number");
constexpr const layout::Field& kValue = Named(kTaskHeaderLayout, "range value");
constexpr const layout::Field& kEntryKind = Named(kStepEntryLayout, "kind");
constexpr const layout::Field& kEntryArgument = Named(kStepEntryLayout, "argument");

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The first blank-separated word of *rest, removed from it with one blank after it.
std::string_view NextWord(std::string_view* rest) {
  const std::size_t blank = rest->find(' ');
  std::string_view word = rest->substr(0, blank);
  *rest = blank == std::string_view::npos ? std::string_view() : rest->substr(blank + 1);
  return word;
}

std::optional<long> Number(std::string_view text, long low, long high) {
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

// A record of `size` zero bytes with its envelope and the 12 key bytes.
std::vector<Byte> NewRecord(std::size_t size, const std::string& key) {
  std::vector<Byte> record(size, 0);
  EncodeFixed16(record, static_cast<std::uint16_t>(size));
  std::copy(key.begin(), key.end(), record.begin() + kKeyOffset);
  return record;
}

// The 12 key bytes of a key text (zero bytes after it).
std::string FullKey(const std::string& key_text) {
  std::string key = key_text;
  key.resize(kTaskKeyLength, '\0');
  return key;
}

// The bytes from offset 14 of a record, without trailing zero bytes.
std::string Contents(const std::vector<Byte>& record) {
  std::string bytes(record.begin() + std::min(record.size(), kDetailTextOffset), record.end());
  bytes.erase(bytes.find_last_not_of('\0') + 1);
  return bytes;
}

// One task while its lines are read.
struct TaskText {
  std::string id;
  std::vector<Byte> header;
  std::vector<Byte> step_list;  // empty until a step line comes
  std::vector<Byte> criteria;   // empty when there is none
  std::map<int, std::vector<Byte>> details;
  int sorts = 0;
  bool no_selection = false;
};

// Parses one setting of the task; "" or what is wrong.
std::string ParseSetting(std::string_view keyword, std::string_view rest, TaskText* task) {
  ByteSpan header(task->header);
  if (keyword == "description") {
    if (rest.size() > kDescription.width) return "a description has at most 30 characters";
    layout::PutText(header, kDescription, rest);
  } else if (keyword == "selection") {
    if (rest.size() != 1 || std::string_view("AFSR").find(rest[0]) == std::string_view::npos) {
      return "the selection is A, F, S or R";
    }
    layout::PutByte(header, kKind, static_cast<Byte>(rest[0]));
  } else if (keyword == "no-selection-file" && rest.empty()) {
    task->no_selection = true;
  } else if (keyword == "sample") {
    for (std::size_t i = 0; i < kSample.count; ++i) {
      const auto value = Number(NextWord(&rest), 0, 32767);
      if (!value) return "sample takes three numbers 0-32767";
      layout::PutWord(header, kSample, static_cast<std::uint16_t>(*value), i);
    }
    if (!rest.empty()) return "sample takes three numbers 0-32767";
  } else if (keyword == "maximum") {
    const auto value = Number(rest, 0, 2147483647);
    if (!value) return "maximum takes a number 0-2147483647";
    EncodeFixed32(Field(header, kSample.offset, 4), static_cast<std::uint32_t>(*value));
  } else if (keyword == "sort") {
    const auto field = Number(NextWord(&rest), 1, 32767);
    if (!field || (rest != "" && rest != "A" && rest != "D")) {
      return "sort takes a field number 1-32767 and A or D";
    }
    if (task->sorts == kSortFields) return "a task has at most 10 sort fields";
    layout::PutWord(header, kSorts, static_cast<std::uint16_t>(*field), task->sorts);
    layout::PutByte(header, kDirections, rest == "D" ? 'D' : ' ', task->sorts);
    ++task->sorts;
  } else if (keyword == "range") {
    const std::string_view name = NextWord(&rest);
    const auto op = std::find(std::begin(kOperators), std::end(kOperators), name);
    const std::string_view digit = NextWord(&rest);
    std::string value;
    if (op == std::end(kOperators) || digit.size() != 1 || digit[0] < '0' || digit[0] > '9' ||
        !ovfile::UnescapeBytes(rest, &value) || value.size() > kValue.width) {
      return "range takes an operator (PM NE LT GT LE GE EQ NF SF), a key number 0-9 and a "
             "value of at most 41 characters";
    }
    layout::PutByte(header, kOperator, static_cast<Byte>(op - std::begin(kOperators)));
    layout::PutByte(header, kKeyNumber, static_cast<Byte>(digit[0]));
    layout::PutText(header, kValue, value);
  } else if (keyword == "next") {
    if (rest.size() > kTaskIdWidth) return "a task id has at most 10 characters";
    layout::PutText(header, kNext, rest);
  } else if (keyword == "unattended" && rest.empty()) {
    layout::PutByte(header, kUnattended, 'Y');
  } else if (keyword == "criteria") {
    std::string bytes;
    if (!ovfile::UnescapeBytes(rest, &bytes) || bytes.size() > kCriteriaSize - kDetailTextOffset) {
      return "criteria take at most 894 bytes, written as text";
    }
    task->criteria = NewRecord(kCriteriaSize, FullKey(CriteriaKey(task->id)));
    std::copy(bytes.begin(), bytes.end(), task->criteria.begin() + kDetailTextOffset);
  } else if (keyword == "step") {
    const auto n = Number(NextWord(&rest), 1, kMaxSteps);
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
    if (argument.size() > kStepArgumentWidth) return "a step argument has at most 6 characters";
    if (task->step_list.empty()) {
      task->step_list = NewRecord(kStepListSize, FullKey(StepListKey(task->id)));
      for (int i = 1; i <= kMaxSteps; ++i) {
        layout::PutText(StepEntry(ByteSpan(task->step_list), i), kEntryKind, "");
        layout::PutText(StepEntry(ByteSpan(task->step_list), i), kEntryArgument, "");
      }
    }
    ByteSpan entry = StepEntry(ByteSpan(task->step_list), static_cast<int>(*n));
    if (layout::GetText(entry, kEntryKind) != "          ")
      return "step " + std::to_string(*n) + " is given twice";
    layout::PutText(entry, kEntryKind, InfoOf(*kind).name);
    layout::PutText(entry, kEntryArgument, argument);
  } else if (keyword == "detail") {
    const auto n = Number(NextWord(&rest), 1, kMaxSteps);
    std::string bytes;
    if (!n || !ovfile::UnescapeBytes(rest, &bytes) ||
        bytes.size() + kDetailTextOffset + 1 > kStepDetailSize) {
      return "detail takes a step number 1-12 and at most 4792 bytes, written as text";
    }
    if (task->details.count(static_cast<int>(*n)) != 0) {
      return "the detail of step " + std::to_string(*n) + " is given twice";
    }
    std::vector<Byte> record =
        NewRecord(std::max(kMinDetailSize, kDetailTextOffset + bytes.size() + 1),
                  FullKey(StepDetailKey(task->id, static_cast<int>(*n))));
    std::copy(bytes.begin(), bytes.end(), record.begin() + kDetailTextOffset);
    task->details[static_cast<int>(*n)] = std::move(record);
  } else {
    return "unknown setting: " + std::string(keyword);
  }
  return "";
}

// Adds the records of a parsed task; "" or what is wrong.
std::string Finish(TaskText& task, TaskRecords* records) {
  if (task.no_selection) {
    if (layout::GetByte(task.header, kKind) != kSelectAll) {
      return "task " + std::string(TrimRight(task.id)) + ": no-selection-file needs selection A";
    }
    layout::Bytes(ByteSpan(task.header), kValue)[kNoSelectionIndex] = kNoSelectionMark;
  }
  (*records)[FullKey(HeaderKey(task.id))] = task.header;
  if (!task.step_list.empty()) (*records)[FullKey(StepListKey(task.id))] = task.step_list;
  if (!task.criteria.empty()) (*records)[FullKey(CriteriaKey(task.id))] = task.criteria;
  for (auto& [n, detail] : task.details) (*records)[FullKey(StepDetailKey(task.id, n))] = detail;
  return "";
}

TaskText NewTask(std::string_view id) {
  TaskText task;
  task.id = TaskId(id);
  task.header = NewRecord(kTaskHeaderSize, FullKey(HeaderKey(id)));
  ByteSpan header(task.header);
  layout::PutText(header, kId, task.id);
  layout::PutText(header, kDescription, "");
  layout::PutByte(header, kKind, kSelectAll);
  layout::PutText(header, kNext, "");
  layout::PutByte(header, kUnattended, 'N');
  layout::PutByte(header, kKeyNumber, '0');
  layout::PutText(header, kValue, "");
  return task;
}

// The text of one task's records (header first).
std::string TaskLines(const std::vector<const std::vector<Byte>*>& records, std::string* error) {
  const std::vector<Byte>& header = *records.front();
  if (header.size() < kTaskHeaderSize) {
    *error = "a task header is shorter than 146 bytes";
    return "";
  }
  const ConstByteSpan h(header);
  std::string text = "task " + std::string(TrimRight(layout::GetText(h, kId))) + "\n";
  const std::string description(TrimRight(layout::GetText(h, kDescription)));
  if (!description.empty()) text += "description " + description + "\n";
  const Byte kind = layout::GetByte(h, kKind);
  text += "selection " + std::string(1, static_cast<char>(kind)) + "\n";
  const bool no_selection = WorksWithoutSelection(h);
  if (no_selection) text += "no-selection-file\n";
  if (kind == kSelectByCriteria) {
    if (const std::uint32_t most = DecodeFixed32(Field(h, kSample.offset, 4)); most != 0) {
      text += "maximum " + std::to_string(most) + "\n";
    }
  } else if (layout::GetWord(h, kSample, 0) != 0 || layout::GetWord(h, kSample, 1) != 0 ||
             layout::GetWord(h, kSample, 2) != 0) {
    text += "sample " + std::to_string(layout::GetWord(h, kSample, 0)) + " " +
            std::to_string(layout::GetWord(h, kSample, 1)) + " " +
            std::to_string(layout::GetWord(h, kSample, 2)) + "\n";
  }
  for (std::size_t i = 0; i < kSorts.count && layout::GetWord(h, kSorts, i) != 0; ++i) {
    text += "sort " + std::to_string(layout::GetSignedWord(h, kSorts, i)) +
            (layout::GetByte(h, kDirections, i) == 'D' ? " D" : " A") + "\n";
  }
  std::string value(reinterpret_cast<const char*>(layout::Bytes(h, kValue).data()), kValue.width);
  if (no_selection) value[kNoSelectionIndex] = ' ';
  value.erase(value.find_last_not_of(std::string(" \0", 2)) + 1);
  const Byte op = layout::GetByte(h, kOperator);
  const Byte digit = layout::GetByte(h, kKeyNumber);
  if (op != 0 || digit != '0' || !value.empty()) {
    text += "range " + std::string(op < std::size(kOperators) ? kOperators[op] : "PM") + " " +
            std::string(1, static_cast<char>(digit)) +
            (value.empty() ? "" : " " + ovfile::EscapeBytes(value)) + "\n";
  }
  const std::string next(TrimRight(layout::GetText(h, kNext)));
  if (!next.empty()) text += "next " + next + "\n";
  if (IsUnattended(h)) text += "unattended\n";

  std::string details;
  for (std::size_t r = 1; r < records.size(); ++r) {
    const std::vector<Byte>& record = *records[r];
    const std::string suffix(record.begin() + kKeyOffset + kTaskIdWidth,
                             record.begin() + kKeyOffset + kTaskKeyLength);
    if (suffix == "01") {
      text += "criteria " + ovfile::EscapeBytes(Contents(record)) + "\n";
    } else if (suffix == "02" && record.size() >= kStepListSize) {
      for (int n = 1; n <= kMaxSteps; ++n) {
        const ConstByteSpan entry = StepEntry(ConstByteSpan(record), n);
        const std::string name(TrimRight(layout::GetText(entry, kEntryKind)));
        if (name.empty()) continue;
        const std::string argument(TrimRight(layout::GetText(entry, kEntryArgument)));
        text += "step " + std::to_string(n) + " " + name +
                (argument.empty() ? "" : " " + argument) + "\n";
      }
    } else if (const auto n = Number(TrimRight(suffix), 10, 21)) {
      details +=
          "detail " + std::to_string(*n - 9) + " " + ovfile::EscapeBytes(Contents(record)) + "\n";
    } else if (suffix != "RS") {
      *error = "P7.DAT holds a record that is no task record: " + ovfile::EscapeBytes(suffix);
      return "";
    }
  }
  return text + details;
}

}  // namespace

std::string ParseTaskDefinitions(std::string_view text, TaskRecords* records) {
  std::optional<TaskText> task;
  int line_number = 0;
  for (std::string_view line : SplitLines(text)) {
    ++line_number;
    if (line.empty() || line[0] == '#') continue;
    std::string_view rest = line;
    const std::string_view keyword = NextWord(&rest);
    std::string error;
    if (keyword == "task") {
      if (rest.empty() || rest.size() > kTaskIdWidth) {
        error = "a task id has 1 to 10 characters";
      } else if (task) {
        error = Finish(*task, records);
      }
      if (error.empty() && records->count(FullKey(HeaderKey(rest))) != 0) {
        error = "task " + std::string(rest) + " is defined twice";
      }
      if (error.empty()) task = NewTask(rest);
    } else if (!task) {
      error = "a task begins with \"task ID\"";
    } else {
      error = ParseSetting(keyword, rest, &*task);
    }
    if (!error.empty()) return "line " + std::to_string(line_number) + ": " + error;
  }
  return task ? Finish(*task, records) : "";
}

std::string TaskDefinitionsText(const TaskRecords& records, std::string* error) {
  std::string text = kHeader;
  error->clear();
  // Records of one task lie together, the header first: its key has zero bytes after the id.
  for (auto it = records.begin(); it != records.end();) {
    const std::string id = it->first.substr(0, kTaskIdWidth);
    std::vector<const std::vector<Byte>*> task;
    for (; it != records.end() && it->first.compare(0, kTaskIdWidth, id) == 0; ++it) {
      task.push_back(&it->second);
    }
    if (records.count(FullKey(HeaderKey(id))) == 0) {
      if (task.size() == 1 && records.find(RestartKey(id)) != records.end()) continue;
      *error = "task " + id + " has records but no header";
      return "";
    }
    text += "\n" + TaskLines(task, error);
    if (!error->empty()) return "";
  }
  return text;
}

std::string WriteTaskFile(std::string_view directory, const TaskRecords& records) {
  const std::string path = RecordFilePath(directory, kTaskFileName);
  if (store::Status s = store::CreateFile(path, static_cast<int>(kTaskKeyLength),
                                          static_cast<int>(kStepDetailSize), kFixedLength);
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
    std::vector<Byte> record(kStepDetailSize, 0);
    const store::Status s = store::ReadNext(file.handle(), record);
    if (s == 9) return "";
    if (s != 0) return StatusError("read " + path, s);
    record.resize(std::clamp<std::size_t>(DecodeFixed16(record), kFixedLength, kStepDetailSize));
    const std::string key(record.begin() + kKeyOffset, record.begin() + kFixedLength);
    (*records)[key] = std::move(record);
  }
}

std::string CompileTasks(const std::string& source_dir, std::string_view directory) {
  std::vector<fs::path> files;
  std::error_code ignored;
  if (fs::is_directory(source_dir, ignored)) {
    for (const fs::directory_entry& entry : fs::directory_iterator(source_dir, ignored)) {
      if (entry.path().extension() == ".txt") files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  TaskRecords records;
  for (const fs::path& file : files) {
    std::string text;
    if (!ReadTextFile(file.string(), &text)) return file.string() + ": cannot be read";
    if (std::string error = ParseTaskDefinitions(text, &records); !error.empty()) {
      return file.string() + ": " + error;
    }
  }
  return WriteTaskFile(directory, records);
}

std::string DecompileTasks(std::string_view directory, const std::string& text_path) {
  TaskRecords records;
  if (std::string error = ReadTaskFile(directory, &records); !error.empty()) return error;
  std::string error;
  const std::string text = TaskDefinitionsText(records, &error);
  if (!error.empty()) return error;
  if (!WriteTextFile(text_path, text)) return text_path + ": cannot be written";
  return "";
}

}  // namespace ov::setup
