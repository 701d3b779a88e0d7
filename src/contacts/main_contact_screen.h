// The main contact screen of the CONTACT task step: the database files opened for the
// contact and company screens, the screens run, the files closed again.

#ifndef OV_CONTACTS_MAIN_CONTACT_SCREEN_H_
#define OV_CONTACTS_MAIN_CONTACT_SCREEN_H_

#include <string_view>

#include "platform/coding.h"

namespace ov::contacts {

// Opens CONTROL.SYS, HELP.SYS and VOLUME.SYS of the system directory, P1.DAT, P2.DAT (when
// the database keeps companies) and P3.DAT of the database directory, P4.DAT of the activity
// directory, and the selection file at `selection_path` when it is not empty (PgUp and PgDn
// then follow the selection); runs the main contact screen until the user leaves it, and
// closes every file it opened. `step_detail` is the CONTACT step's detail record (empty for
// none): with find values (step_find_values.h) the browse starts with them and leaving asks
// message 126 first. Returns 0; a file that cannot be opened goes to the file-error screen.
int RunMainContactScreen(std::string_view selection_path, ConstByteSpan step_detail);

}  // namespace ov::contacts

#endif  // OV_CONTACTS_MAIN_CONTACT_SCREEN_H_
