// The macro table: 50 entries, each a trigger key and the body of keys it plays.
//
// Entries are filled from the start: first the definitions of the macro file in file order
// (at most 47), then the three built-in entries DATE, TIME and REP, whose bodies are written
// with the current text each time their pseudo-key is met. A body is a sequence of key words
// (key codes and macro pseudo-keys) that ends with a zero word.

#ifndef OV_MACROS_MACRO_TABLE_H_
#define OV_MACROS_MACRO_TABLE_H_

#include <array>
#include <string_view>
#include <vector>

#include "platform/console/keys.h"

namespace ov::macros {

using console::KeyCode;

constexpr int kTableEntries = 50;
constexpr int kBuiltInEntries = 3;
constexpr int kMaxDefinitions = kTableEntries - kBuiltInEntries;

// Words of the built-in bodies: the text and the zero that ends it.
constexpr int kDateBodyWords = 12;  // " MM/DD/YYYY"
constexpr int kTimeBodyWords = 7;   // " HH:MM"
constexpr int kRepBodyWords = 5;    // " REP"

struct MacroEntry {
  KeyCode key = console::kKeyNone;  // kKeyNone: a free entry, and the end of every scan
  std::vector<KeyCode> body;        // ends with a zero word
};

class MacroTable {
 public:
  // Adds a definition after the last one. `body` must end with a zero word.
  // Returns false (and adds nothing) when the definitions already fill the 47 entries left
  // for them, or when `key` is kKeyNone.
  bool AddDefinition(KeyCode key, std::vector<KeyCode> body);

  // Adds the DATE, TIME and REP entries after the last definition, with zeroed bodies.
  // REQUIRES: called once, after the last AddDefinition.
  void AddBuiltIns();

  // The first entry whose key is `key`, scanning from the start up to the first free entry;
  // null when there is none.
  const MacroEntry* Find(KeyCode key) const;

  // Writes `text` as key words over the start of the body of every entry whose key is `key`,
  // extending a shorter body so that a zero word still ends it.
  void WriteText(KeyCode key, std::string_view text);

  // Frees every entry.
  void Clear();

  const std::array<MacroEntry, kTableEntries>& entries() const { return entries_; }

 private:
  std::array<MacroEntry, kTableEntries> entries_;
  int used_ = 0;  // entries filled from the start
};

}  // namespace ov::macros

#endif  // OV_MACROS_MACRO_TABLE_H_
