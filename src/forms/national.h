// The national conventions the environment switches on: EURODATE (day before month),
// EUROPHON (telephone numbers as free text) and EUROCHAR (characters from 128 on may be
// typed). A variable counts as set whatever its value; each call reads the environment.

#ifndef OV_FORMS_NATIONAL_H_
#define OV_FORMS_NATIONAL_H_

#include "platform/console/keys.h"

namespace ov::forms {

bool EuroDate();
bool EuroPhone();
bool EuroChar();

// True for a key that no editor takes as a character and that ends every editor: a code
// above 127, or above 191 with EUROCHAR (every function and cursor key is one of them). Keys
// typed as text (console::KeysAreText) end it only above 255: there a code from 128 on is a
// character that was typed.
bool EndsEditing(console::KeyCode key);

// True for a character the text editors take as printable: codes 32-126, or 31-176 with
// EUROCHAR; keys typed as text add every code from 128 to 255.
bool IsPrintable(console::KeyCode key);

}  // namespace ov::forms

#endif  // OV_FORMS_NATIONAL_H_
