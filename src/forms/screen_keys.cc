#include "forms/screen_keys.h"

#include <algorithm>

#include "messages/help.h"
#include "ui/function_key_bar.h"
#include "ui/keyboard.h"
#include "ui/screen_block.h"
#include "ui/screen_scope.h"
#include "ui/text.h"

namespace ov::forms {

namespace {

bool Applies(const ScreenKey& entry) { return !entry.when || entry.when(); }

ByteSpan LabelOf(ByteSpan block, int index) {
  return block.subspan(ui::kScreenKeyLabels + index * ui::kScreenKeyLabelWidth,
                       ui::kScreenKeyLabelWidth);
}

ByteSpan HelpIdOf(ByteSpan block, int index) {
  return block.subspan(ui::kScreenKeyHelpIds + index * ui::kScreenKeyHelpIdWidth,
                       ui::kScreenKeyHelpIdWidth);
}

}  // namespace

ScreenKey MenuHelpKey(const std::string& help_id) {
  return {.key = console::FunctionKey(1),
          .label = "Help",
          .help_id = help_id,
          .run = Stay([help_id] { (void)messages::ShowHelp(help_id); })};
}

const ScreenKey* FindKey(const ScreenKeys& keys, console::KeyCode key) {
  const auto found = std::find_if(keys.begin(), keys.end(), [key](const ScreenKey& entry) {
    return entry.key == key && Applies(entry);
  });
  return found == keys.end() ? nullptr : &*found;
}

bool RunKey(const ScreenKeys& keys, console::KeyCode key) {
  const ScreenKey* entry = FindKey(keys, key);
  return entry != nullptr && entry->run && entry->run();
}

void PutKeyLabels(const ScreenKeys& keys) {
  const ByteSpan block = ui::CurrentScreenBlock();
  if (block.empty()) return;
  for (int index = 0; index < ui::kScreenKeys; ++index) {
    const console::KeyCode key = console::FunctionKey(index + 1);
    if (std::none_of(keys.begin(), keys.end(),
                     [key](const ScreenKey& e) { return e.key == key; })) {
      continue;
    }
    const ScreenKey* entry = FindKey(keys, key);
    if (entry == nullptr) {
      PutText(LabelOf(block, index), "");
      PutText(HelpIdOf(block, index), "");
      continue;
    }
    if (entry->label) PutText(LabelOf(block, index), *entry->label);
    if (entry->help_id) PutText(HelpIdOf(block, index), *entry->help_id);
  }
}

void ClearKeyLabels() {
  const ByteSpan block = ui::CurrentScreenBlock();
  if (block.empty()) return;
  std::fill(block.begin() + ui::kScreenKeyLabels, block.begin() + ui::kScreenPaintedText, ' ');
}

std::string ShiftKeyHelpId(console::KeyCode key) {
  const ByteSpan block = ui::CurrentScreenBlock();
  if (!console::IsShiftFunctionKey(key) || block.empty()) return "";
  const int index = console::ShiftFunctionKeyIndex(key);
  const std::string label = ui::KeyLabel(block, index);
  if (ui::IsBlank(label.c_str(), ui::kScreenKeyLabelWidth)) return "";
  return GetText(HelpIdOf(block, index));
}

bool RunKeyMenu(const ScreenKeys& menu) {
  console::KeyCode key;
  std::string help_id;
  bool offered = false;
  {
    const ui::ScreenScope scope(ui::ShowFunctionKeyBar);
    ClearKeyLabels();
    PutKeyLabels(menu);
    ui::ShowFunctionKeyBar();
    key = ui::GetKey();
    help_id = ShiftKeyHelpId(key);
    const int index = console::FunctionKeyIndex(key);
    const ByteSpan block = ui::CurrentScreenBlock();
    offered = index >= 0 && !block.empty() &&
              !ui::IsBlank(ui::KeyLabel(block, index).c_str(), ui::kScreenKeyLabelWidth);
  }
  if (!help_id.empty()) {
    (void)messages::ShowHelp(help_id);
    return false;
  }
  return offered && RunKey(menu, key);
}

}  // namespace ov::forms
