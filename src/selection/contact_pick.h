// A plain pick list of contacts for hand selection: the contacts in company-name order,
// shown with the columns of the database's contact browse layout.

#ifndef OV_SELECTION_CONTACT_PICK_H_
#define OV_SELECTION_CONTACT_PICK_H_

#include <string>

#include "store/record_manager.h"

namespace ov::selection {

// Lists the contacts of `p1` along key 1, 16 a page in rows 4 to 20, each line its letter
// and the columns of the browse layout (VOLUME.SYS "07" + database name; the company and
// last names when there is none). After each page message 19 asks (73 after the last): a
// letter of a shown line chooses it, PgUp goes a page back, Esc leaves, any other key shows
// the next page (after the last: leaves). Returns the chosen contact's record number, ""
// when none was chosen. The caller paints its screen again.
std::string PickContact(store::Handle p1);

}  // namespace ov::selection

#endif  // OV_SELECTION_CONTACT_PICK_H_
