#include "utilities/ovkeep/keep_list.h"

#include <cstdio>

namespace ov::keep {
namespace {

using namespace keep_layout;

// The field's characters up to a NUL, as "%W.Ws" takes them.
std::string Text(ConstByteSpan record, const layout::Field& field) {
  std::string text;
  for (Byte b : layout::Bytes(record, field)) {
    if (b == 0) break;
    text += static_cast<char>(b);
  }
  return text;
}

std::string Line(LineKind kind, ConstByteSpan record) {
  char line[128];
  if (kind == LineKind::kTask) {
    std::snprintf(line, sizeof line, "%10.10s %30.30s\n", Text(record, kTaskKey).c_str(),
                  Text(record, kTaskDescription).c_str());
  } else {
    std::snprintf(line, sizeof line, "%c %6.6s %30.30s\n",
                  static_cast<char>(layout::GetByte(record, kDefinitionKind)),
                  Text(record, kDefinitionId).c_str(),
                  Text(record, kDefinitionDescription).c_str());
  }
  return line;
}

std::size_t LineEnd(LineKind kind) {
  return kind == LineKind::kTask ? kTaskDescription.End() : kDefinitionDescription.End();
}

}  // namespace

const KeepProgram* FindKeepProgram(std::string_view name) {
  for (const KeepProgram& program : kKeepPrograms) {
    if (program.name == name) return &program;
  }
  return nullptr;
}

KeepReport::KeepReport(const KeepProgram& program) : program_(program) {
  text_ = "\n" + std::string(program.heading) + "\n\n";
}

void KeepReport::NewPage() {
  text_ += '\f';
  text_ += program_.heading;
  text_ += "\n\n";
  lines_ = 3;
}

void KeepReport::Add(std::string_view key, ConstByteSpan record) {
  const std::string_view key_text = key.substr(0, key.find('\0'));
  if (program_.ten_character_keys && key_text.size() != 10) return;
  if (record.size() < LineEnd(program_.line)) return;
  const char first = key_text.empty() ? '\0' : key_text.front();
  if (first != group_) {
    if (lines_ >= kPageLines) {
      NewPage();
    } else {
      text_ += '\n';
      ++lines_;
    }
    group_ = first;
  }
  if (lines_ >= kPageLines) NewPage();
  text_ += Line(program_.line, record);
  ++lines_;
}

}  // namespace ov::keep
