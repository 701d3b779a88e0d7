// What the screens over the stored definitions of P5.DAT (letters, reports) share: stepping
// to the definition before or after the one last shown, and asking the name of a copy.

#ifndef OV_MERGE_DEFINITION_SCREENS_H_
#define OV_MERGE_DEFINITION_SCREENS_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "store/record_manager.h"

namespace ov::merge {

// The key (kind + name, `key_width` characters) of the definition of `kind` that comes
// before or after `from` by key 0 of P5.DAT (`p5` open); from the first or last of the kind
// when `from` is empty. Empty when there is none in that direction.
std::string NextDefinitionKey(store::Handle p5, char kind, std::string_view from, bool forward,
                              std::size_t key_width);

// Asks "Enter a new" and "<label>" on rows 22 and 23 for a name of `width` characters (made
// capitals); the rows are cleared again. The name, right-trimmed; empty after Esc or a
// blank answer.
std::string AskNewName(std::string_view label, std::size_t width);

}  // namespace ov::merge

#endif  // OV_MERGE_DEFINITION_SCREENS_H_
