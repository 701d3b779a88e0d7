// The preferences: the screen colours and the working switches of the session, edited as one
// 15-character buffer over the screen definition "OVPM21" of CONTROL.SYS.
//
//   position  width  meaning                                 session value
//   0         2      colour of titles                        colours.normal
//   2         2      colour of prompts and labels            colours.label
//   4         2      colour of values                        colours.highlight
//   6         2      colour of messages and highlights       colours.message
//   8         2      background colour                       colours.background
//   10        1      "F" formal, "I" informal salutation     formal_salutation
//   11        1      dialer "Y" or "N"                       dialer
//   12        1      modem port "1" (COM1) or "2" (COM2)     com_port + 1
//   13        1      follow-up rule digit                    follow_up_rule
//   14        1      letters logged as activities "Y"/"N"    letter_logging

#ifndef OV_PREFERENCES_PREFERENCES_H_
#define OV_PREFERENCES_PREFERENCES_H_

#include <array>
#include <string_view>

#include "platform/coding.h"
#include "session/session.h"
#include "store/record_manager.h"

namespace ov::preferences {

constexpr std::size_t kPreferencesSize = 15;
using PreferenceBuffer = std::array<Byte, kPreferencesSize>;

inline constexpr char kPreferencesScreen[] = "OVPM21";
// The colour defaults F3 and F4 put into positions 0 to 9.
inline constexpr std::string_view kMonochromeColours = "0000000007";
inline constexpr std::string_view kColourColours = "1411151301";

// The buffer of the session: "%2d" of each colour in its own two positions (a colour above
// 99 shows its last two digits, a negative one 0), then the five switches (a port outside
// COM1-COM2 shows as "1").
PreferenceBuffer BuildPreferences(const Session& session);

// Takes an accepted buffer into the session: formal when position 10 is "F", dialer and
// letter logging unless their position is "N", the COM port index and follow-up rule from
// their digits, the five colours from their two-digit numbers (blanks read as 0), and the
// window-clearing attribute as the background colour x 16.
void TakePreferences(const PreferenceBuffer& buffer, Session* session);

// Runs the preferences screen: loads "OVPM21" from the open CONTROL.SYS `control` into the
// current screen block and edits the session's buffer. F3 and F4 put in their colour
// defaults; F10 takes the buffer into the session and returns true; Esc returns false with
// the session unchanged. A missing screen is reported by LoadScreenDefinition and returns
// false. The caller reloads its own screen definition and redraws afterwards.
bool RunPreferences(store::Handle control);

}  // namespace ov::preferences

#endif  // OV_PREFERENCES_PREFERENCES_H_
