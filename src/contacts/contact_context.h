// What every contact and company screen of one run shares: the open files, the territory
// table, and the key of P1.DAT that a company's changes reach its contacts by.

#ifndef OV_CONTACTS_CONTACT_CONTEXT_H_
#define OV_CONTACTS_CONTACT_CONTEXT_H_

#include <cstddef>

#include "contacts/territories.h"
#include "records/database_files.h"

namespace ov::contacts {

struct ContactContext {
  records::DatabaseFiles files;
  TerritoryTable territories;
  int company_key = 0;  // the key of P1.DAT that orders contacts by company number
  // Bytes a new record is given: its file's record length.
  std::size_t contact_length = 0;
  std::size_t company_length = 0;
};

}  // namespace ov::contacts

#endif  // OV_CONTACTS_CONTACT_CONTEXT_H_
