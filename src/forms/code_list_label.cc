#include "forms/code_list_label.h"

#include <cstdio>

#include "session/session.h"
#include "ui/screen_block.h"
#include "ui/screen_writer.h"
#include "ui/text.h"

namespace ov::forms {

namespace {

constexpr int kLabelRow = 23;
constexpr int kLabelColumn = 20;

bool Contains(const std::string& name, std::string_view part) {
  return ui::FindText(part, name) != std::string_view::npos;
}

}  // namespace

std::optional<std::string> F7LabelFor(const CodeLookup& lookup) {
  const char prefix = lookup.prefix.empty() ? ' ' : lookup.prefix[0];
  if (Contains(lookup.file, "P3")) return "List        ";
  if (Contains(lookup.file, "P7")) return "List Tasks  ";
  if (Contains(lookup.file, "P5")) {
    switch (prefix) {
      case 'E':
        return "List Exports";
      case 'I':
        return "List Imports";
      case 'L':
        return "List Letters";
      case 'R':
        return "List Reports";
      case 'X':
        return "List Trnsfer";
      default:
        return std::nullopt;
    }
  }
  if (Contains(lookup.file, "PARM")) {
    if (prefix == 'F') return "List Forms  ";
    if (prefix == 'P') return "List Printer";
    return std::nullopt;
  }
  return "List Options";
}

std::string F7Label() {
  const ConstByteSpan block = ui::CurrentScreenBlock();
  if (block.empty()) return "";
  std::string label = ui::KeyLabel(block, kF7Slot);
  label.resize(ui::kScreenKeyLabelWidth, ' ');
  return label;
}

void PutF7Label(std::string_view label) {
  const ByteSpan block = ui::CurrentScreenBlock();
  if (block.empty()) return;
  PutText(Field(block, ui::kScreenKeyLabels + kF7Slot * ui::kScreenKeyLabelWidth,
                ui::kScreenKeyLabelWidth),
          label);
  char text[ui::kScreenKeyLabelWidth + 1];
  std::snprintf(text, sizeof text, "%-12.12s", F7Label().c_str());
  ui::WriteTextAt(kLabelRow, kLabelColumn, TheSession().colours.normal, text);
}

bool SetF7Label(const CodeLookup& lookup) {
  const std::optional<std::string> label = F7LabelFor(lookup);
  if (!label) return false;
  PutF7Label(*label);
  return true;
}

}  // namespace ov::forms
