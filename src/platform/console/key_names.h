// Key names: the one table of names used by the macro file, the headless key script,
// ovkeys and the tests.

#ifndef OV_PLATFORM_CONSOLE_KEY_NAMES_H_
#define OV_PLATFORM_CONSOLE_KEY_NAMES_H_

#include <string>
#include <string_view>

#include "platform/console/keys.h"

namespace ov::console {

struct NamedKey {
  KeyCode code = kKeyNone;  // kKeyNone when the name is not a key
  int wait_seconds = 0;     // for kKeyMacroWait: the number after "WAIT "
};

// Looks a name up the way the macro file does: a single character stands for itself;
// otherwise the name is compared in capitals, first match winning, against the pseudo-keys
// (WAIT n, DATE, TIME, REP, BEGDEF, ENDDEF, TITLE, VFLD, CHAR) and the key names (F1-F12,
// SHFTFn, CTRLFn, ALTFn, ALTx, CTRLx, HOME, ENTER, ...). Numbers are decimal; text that is
// not a number counts as 0. Returns code kKeyNone for anything else.
NamedKey LookupKeyName(std::string_view name);

// The name of a key code as the macro file writes it ("F1", "SHFTF1", "ALTX", "CTRLA",
// "ENTER", "a"), or "" when the code has no name.
std::string KeyName(KeyCode code);

}  // namespace ov::console

#endif  // OV_PLATFORM_CONSOLE_KEY_NAMES_H_
