// Pending keys given on the command line in the key syntax of the macro file ("abc<ENTER>",
// "<F10>", "<WAIT 2>x"), turned into the 16-bit key words the comm file hands to macro
// playback.

#ifndef OV_TOOLS_OV_PENDING_KEYS_H_
#define OV_TOOLS_OV_PENDING_KEYS_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/console/keys.h"

namespace ov::launcher {

// The key words of `text`: a character stands for its code, a name for its key code (WAIT n
// for the WAIT word followed by n + 256, VFLD for the opening or closing mark in turn).
// Returns "" or what is wrong: a name that is not a key, a name that only a macro file may hold
// (BEGDEF, ENDDEF, TITLE), a name longer than 20 characters or without its ">", more keys than
// the comm file holds (511).
[[nodiscard]] std::string ParsePendingKeys(std::string_view text,
                                           std::vector<console::KeyCode>* keys);

}  // namespace ov::launcher

#endif  // OV_TOOLS_OV_PENDING_KEYS_H_
