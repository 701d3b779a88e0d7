// A plain pick list of the companies of P2.DAT in name order, for the system fields screen:
// 17 companies a page, lettered A-Q, with their numbers.

#ifndef OV_CONTACTS_COMPANY_PICK_LIST_H_
#define OV_CONTACTS_COMPANY_PICK_LIST_H_

#include <string>

#include "store/record_manager.h"

namespace ov::contacts {

// Shows the companies of `p2` along the company name key, a page at a time: a letter of a
// shown row chooses it, Esc ends, PgUp goes back a page, any other key shows the next page
// (at the last page it ends the list). Returns true with the chosen company's number (10
// characters) in *number; false when none was chosen, the file is empty, or no memory for the
// window (message 30). Read errors go to the file-error screen.
bool PickCompany(store::Handle p2, std::string* number);

}  // namespace ov::contacts

#endif  // OV_CONTACTS_COMPANY_PICK_LIST_H_
