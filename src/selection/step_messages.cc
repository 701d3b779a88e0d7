/*
 * Shows a step's message in the way that suits an attended or unattended task, ignoring which key
 * answers it, and normalises keys for comparison.
 */
#include "selection/step_messages.h"

#include "session/session.h"
#include "ui/screen_writer.h"

namespace ov::selection {

void Tell(bool attended, int number, messages::MessageArgs args) {
  if (attended) {
    (void)messages::Ask(number, args);
    return;
  }
  messages::ClearMessageLines();
  messages::ShowOnMessageLine(number, args);
}

console::KeyCode Upper(console::KeyCode key) {
  return key >= 'a' && key <= 'z' ? static_cast<console::KeyCode>(key - 'a' + 'A') : key;
}

}  // namespace ov::selection
