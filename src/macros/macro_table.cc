#include "macros/macro_table.h"

#include <cassert>
#include <utility>

namespace ov::macros {

bool MacroTable::AddDefinition(KeyCode key, std::vector<KeyCode> body) {
  assert(!body.empty() && body.back() == 0);
  if (key == console::kKeyNone || used_ >= kMaxDefinitions) return false;
  entries_[used_++] = MacroEntry{key, std::move(body)};
  return true;
}

void MacroTable::AddBuiltIns() {
  assert(used_ <= kMaxDefinitions);
  entries_[used_++] = MacroEntry{console::kKeyMacroDate, std::vector<KeyCode>(kDateBodyWords)};
  entries_[used_++] = MacroEntry{console::kKeyMacroTime, std::vector<KeyCode>(kTimeBodyWords)};
  entries_[used_++] = MacroEntry{console::kKeyMacroRep, std::vector<KeyCode>(kRepBodyWords)};
}

const MacroEntry* MacroTable::Find(KeyCode key) const {
  for (const MacroEntry& entry : entries_) {
    if (entry.key == console::kKeyNone) break;
    if (entry.key == key) return &entry;
  }
  return nullptr;
}

void MacroTable::WriteText(KeyCode key, std::string_view text) {
  for (MacroEntry& entry : entries_) {
    if (entry.key == console::kKeyNone) break;
    if (entry.key != key) continue;
    if (entry.body.size() <= text.size()) entry.body.resize(text.size() + 1, 0);
    for (std::size_t i = 0; i < text.size(); ++i)
      entry.body[i] = static_cast<unsigned char>(text[i]);
  }
}

void MacroTable::Clear() {
  entries_ = {};
  used_ = 0;
}

}  // namespace ov::macros
