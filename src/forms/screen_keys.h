// The keys of a screen as one table: each entry names a key, what its function-key slot
// shows (label and help id), when the entry applies, and what the key does. The table puts
// its labels and help ids into the current screen block, so the function-key bar and the
// help of Shift with a function key follow it; it builds the more-keys menus; and it
// dispatches the keys the screen's editors return.

#ifndef OV_FORMS_SCREEN_KEYS_H_
#define OV_FORMS_SCREEN_KEYS_H_

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/console/keys.h"

namespace ov::forms {

struct ScreenKey {
  console::KeyCode key = 0;
  // For F1 ... F10: the slot's label (12 characters) and help id (6). Either, when absent,
  // stays as the screen block has it (the screen definition's, when the screen loaded it).
  std::optional<std::string> label = std::nullopt;
  std::optional<std::string> help_id = std::nullopt;
  // When the entry applies; always when empty. Of the entries of one key, the first that
  // applies is the key's.
  std::function<bool()> when = nullptr;
  // What the key does; true when that leaves the screen. An entry without one takes the key
  // and does nothing.
  std::function<bool()> run = nullptr;
};

using ScreenKeys = std::vector<ScreenKey>;

// A handler that runs `action` and stays on the screen.
template <typename Action>
std::function<bool()> Stay(Action action) {
  return [action] {
    action();
    return false;
  };
}

// F1 of a menu: "Help" with `help_id`, which it shows.
ScreenKey MenuHelpKey(const std::string& help_id);

// The entry of `key` that applies now; null when none does.
const ScreenKey* FindKey(const ScreenKeys& keys, console::KeyCode key);

// Runs the entry of `key` that applies now. Returns its handler's result: false when no entry
// applies or it has no handler.
bool RunKey(const ScreenKeys& keys, console::KeyCode key);

// For each of F1 ... F10 that has entries in `keys`: the first that applies sets the slot's
// label and help id as far as it gives them; when none applies, both are blanked. Slots
// without entries keep what they have. Does not draw the bar. Nothing without a screen
// definition loaded.
void PutKeyLabels(const ScreenKeys& keys);

// Blanks the ten labels and help ids of the current screen block.
void ClearKeyLabels();

// The help id of Shift with a function key whose label is not blank on the current screen;
// "" for every other key, and without a screen definition.
std::string ShiftKeyHelpId(console::KeyCode key);

// A more-keys menu: the screen's labels and help ids are replaced by the menu's (slots it
// has no applying entry for are blank) and shown, one key is read, and the screen's labels
// are put back and shown. Then Shift with a key whose menu label was shown shows that key's
// help, and a shown key of F1 ... F10 runs its entry. Returns what the handler returned;
// false when none ran.
bool RunKeyMenu(const ScreenKeys& menu);

}  // namespace ov::forms

#endif  // OV_FORMS_SCREEN_KEYS_H_
