// Finding the company to renumber through one of its contacts: the screen "CHNG01" of
// CONTROL.SYS takes one test on a contact field of the dictionary (DDB.SYS), and the contacts
// that pass it are listed 17 a page, lettered A to Q; the company of the contact chosen is
// the one to renumber.

#ifndef OV_UTILITIES_OVCHANGE_CONTACT_SELECTION_H_
#define OV_UTILITIES_OVCHANGE_CONTACT_SELECTION_H_

#include <string>

#include "records/database_files.h"
#include "store/record_manager.h"

namespace ov::change {

// Runs the selection over the current screen block (the caller loads and paints its own
// again afterwards). The screen's fields: the field number (F7 lists the fields), its name
// (shown), the test (F7 lists the tests) and the value, edited as the field's type. F9 lists
// the contacts that pass (message 19 after each page, 73 at the end); F10 and Esc leave.
// A field number outside the dictionary's own fields gives message 760. `files` gives
// VOLUME.SYS (the layout of the contact list), CONTROL.SYS (the screen) and P1.DAT.
//
// Returns the company number (10 characters) of the contact chosen; "" when none was.
std::string SelectCompany(const records::DatabaseFiles& files);

}  // namespace ov::change

#endif  // OV_UTILITIES_OVCHANGE_CONTACT_SELECTION_H_
