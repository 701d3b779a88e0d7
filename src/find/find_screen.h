// The find screen: the user chooses a key of the record file (or a dictionary field), a
// condition and a value; the choice becomes the current browse state, for the pick list or
// for stepping through the matches.
//
// The screen definitions of CONTROL.SYS: "OVPM15" finds contacts, "OVPM16" companies,
// "OPFM42" the company of a contact; field 0 is the condition (2 characters at offset 0 of
// the work buffer), field 1 the value (30 at offset 2). The keys are listed by name from row 7
// at column 2 and the two fields stand on the row of the key under the cursor.

#ifndef OV_FIND_FIND_SCREEN_H_
#define OV_FIND_FIND_SCREEN_H_

#include <string_view>

#include "find/browse_reader.h"
#include "find/browse_state.h"
#include "platform/console/keys.h"

namespace ov::find {

inline constexpr char kFindContactsScreen[] = "OVPM15";
inline constexpr char kFindCompaniesScreen[] = "OVPM16";
inline constexpr char kCompanyLookupScreen[] = "OPFM42";
inline constexpr char kContactFieldScreen[] = "OVPM13";
inline constexpr char kCompanyFieldScreen[] = "OVPM14";

constexpr int kMessageFindHow = 127;  // F: the first match, Esc: cancel, other: the list
constexpr int kMessageSameKey = 538;  // row 18, while on the key of the last find
constexpr int kMessageNoSuchField = 760;
constexpr int kMessageNoKeys = 761;

// The files of a find.
struct FindFiles {
  BrowseFiles browse;
  store::Handle volume = 0;   // VOLUME.SYS: the key table, the pick list's layout
  store::Handle control = 0;  // CONTROL.SYS: the screens
};

// Runs the find screen `screen` over the current screen block (the caller reloads its own
// afterwards). It starts on the key of the last find (the session's last_find_key), showing
// that find's condition and value; moving to another key sets "PM" and an empty value.
//
// Keys: Tab, Enter and Right go to the next column, Shift-Tab and Left to the one before; Up,
// Down, Home and End to another key; F7 on the condition lists the "Tests" of CODES.SYS; F5
// on a date value puts in today's date; F1 helps; F3 adds a dictionary field to the keys
// (screen "OVPM13" or "OVPM14", F7 there lists the fields); F9 asks message 127: "F" steps
// to the first match (PgDn), Esc stays on the screen, any other key the pick list (F7).
//
// Returns F7 (show the pick list), PgDn or PgUp (step): the choice is then the current
// browse state (the position and the pick list's page are kept only when key, condition and
// value are those of the current state), and the session's last_find_key is its key. Returns
// Esc for F10 and Esc, and when the screen cannot be loaded (reported by
// LoadScreenDefinition); the browse states are then unchanged.
console::KeyCode Find(const FindFiles& files, BrowseStates& states, std::string_view screen);

}  // namespace ov::find

#endif  // OV_FIND_FIND_SCREEN_H_
