// The keys a find offers: the keys of P1.DAT the key table of VOLUME.SYS describes (kind
// "35"), or the two keys of P2.DAT, and any dictionary field the user adds to them.

#ifndef OV_FIND_FIND_KEYS_H_
#define OV_FIND_FIND_KEYS_H_

#include <string>
#include <vector>

#include "platform/coding.h"
#include "platform/layout.h"
#include "store/record_manager.h"

namespace ov::find {

constexpr std::size_t kKeyNameWidth = 15;
// Field types of coded values.
constexpr int kCodedType = 2, kCodedUpperType = 3;

struct FindKey {
  std::string name;  // kKeyNameWidth characters, blank-padded
  int type = 0;      // field type of the key's field
  int width = 0;
  int decimals = 0;
  int key_number = 0;     // the record file's key browsed
  int field_offset = -1;  // a dictionary field: its record offset, browsed along key 0
};

// What is being found: contacts (P1.DAT) or companies (P2.DAT).
enum class Target { kContacts, kCompanies };

struct KeyTable {
  std::vector<FindKey> keys;
  int company_key = 0;  // the contact key ordered by company number
};

// The key table of the session's database from the open VOLUME.SYS `volume`: for contacts
// the entries of kind "35" (key n is entry n), for companies the number and name keys of
// P2.DAT with the names and types of their fields in DCB.SYS. No keys when the key table
// record or the dictionary cannot be read.
KeyTable LoadKeyTable(store::Handle volume, Target target);

// A dictionary field as a key of the find (browsed along key 0). `position` is the
// dictionary's position: the field lies at record offset position + 2.
FindKey FieldKey(const std::string& name, int type, int length, int decimals, int position);

// The editor a value of a key of field type `type` is typed with: numbers and coded values
// as upper-case text (keys compare as text), text blocks as plain text.
int ValueEditorType(int type);
// The editor width of a value of `key`: as its type is typed, else its width, at most
// `widest`.
int ValueWindow(const FindKey& key, int widest);

// The owner code and country code fields of the records of a target.
const layout::Field& OwnerField(Target target);
const layout::Field& CountryField(Target target);

}  // namespace ov::find

#endif  // OV_FIND_FIND_KEYS_H_
