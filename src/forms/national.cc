#include "forms/national.h"

#include "platform/dos/environment.h"

namespace ov::forms {

bool EuroDate() { return dos::GetEnv("EURODATE").has_value(); }
bool EuroPhone() { return dos::GetEnv("EUROPHON").has_value(); }
bool EuroChar() { return dos::GetEnv("EUROCHAR").has_value(); }

bool EndsEditing(console::KeyCode key) { return key > (EuroChar() ? 191 : 127); }

bool IsPrintable(console::KeyCode key) {
  return EuroChar() ? key >= 31 && key <= 176 : key >= 32 && key <= 126;
}

}  // namespace ov::forms
