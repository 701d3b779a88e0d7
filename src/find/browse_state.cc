/*
 * Turns condition codes into conditions and back, and picks one of a screen's two browse states by
 * the session's current_browse: 1 means the second, any other value the first.
 */
#include "find/browse_state.h"

#include <cctype>

#include "session/session.h"

namespace ov::find {

Condition ConditionOf(std::string_view code) {
  for (std::size_t i = 0; i < std::size(kConditionCodes); ++i) {
    const std::string_view known = kConditionCodes[i];
    // The size is tested first, so an empty or 1-character code ends as PM; characters after the
    // second are ignored.
    if (code.size() >= 2 && std::toupper(static_cast<unsigned char>(code[0])) == known[0] &&
        std::toupper(static_cast<unsigned char>(code[1])) == known[1]) {
      return static_cast<Condition>(i);
    }
  }
  return Condition::kPM;
}

std::string_view CodeOf(Condition condition) {
  return kConditionCodes[static_cast<int>(condition)];
}

BrowseState& CurrentBrowse(BrowseStates& states) {
  return states[TheSession().current_browse == 1 ? 1 : 0];
}

BrowseState& NextBrowse(BrowseStates& states) {
  return states[TheSession().current_browse == 1 ? 0 : 1];
}

void SwapBrowse() {
  Session& session = TheSession();
  session.current_browse = session.current_browse == 1 ? 0 : 1;
}

}  // namespace ov::find
