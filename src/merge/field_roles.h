// The contact fields some merge rules are tied to, found by what they hold rather than by
// their numbers, so that a site's own dictionary keeps the rules working:
//   company name   the field at record offset 12: left out of the address block unless the
//                  letter keeps the company
//   first name     the field at record offset 199: an address line naming it is the name
//                  line, whose blanks are squeezed
//   last name      the field at record offset 215, and the name suffix: a dictionary field
//                  named "Name Suffix"; a suffix that starts with "+" is joined to the last
//                  name ("Smith" and "+Jr." merge as "Smith Jr.")
//   country        the field at record offset 363

#ifndef OV_MERGE_FIELD_ROLES_H_
#define OV_MERGE_FIELD_ROLES_H_

#include "records/field_dictionary.h"

namespace ov::merge {

// Field numbers of the extended contact dictionary; 0 for a role no field plays.
struct FieldRoles {
  int company_name = 0;
  int first_name = 0;
  int last_name = 0;
  int name_suffix = 0;
  int country = 0;
};

FieldRoles FindFieldRoles(const records::DictionaryBlock& dictionary);

}  // namespace ov::merge

#endif  // OV_MERGE_FIELD_ROLES_H_
