#include "forms/national.h"

#include "platform/console/console.h"
#include "platform/dos/environment.h"

namespace ov::forms {

bool EuroDate() { return dos::GetEnv("EURODATE").has_value(); }
bool EuroPhone() { return dos::GetEnv("EUROPHON").has_value(); }
bool EuroChar() { return dos::GetEnv("EUROCHAR").has_value(); }

// On the PC only EUROCHAR let the codes of a national keyboard be typed; a terminal types
// text, so each character of code page 437 it gives was typed as one.
bool EndsEditing(console::KeyCode key) {
  return key > (console::KeysAreText() ? 255 : EuroChar() ? 191 : 127);
}

bool IsPrintable(console::KeyCode key) {
  if (console::KeysAreText() && key >= 128 && key <= 255) return true;
  return EuroChar() ? key >= 31 && key <= 176 : key >= 32 && key <= 126;
}

}  // namespace ov::forms
