// Where the properties of a vCard go in a contact: the same table the export writes its cards
// by (export/vcard_text.h), read the other way. N, ORG, TITLE, TEL (work, fax), ADR (the
// street a line a field), EMAIL and NOTE fill their fields; FN gives the names when N has
// none; a UID of this system's ("urn:ov:<database>:<number>") gives the record number; a
// country's name is taken back to its code (code kind '6' of P3.DAT).

#ifndef OV_IMPORT_VCARD_MAPPING_H_
#define OV_IMPORT_VCARD_MAPPING_H_

#include <map>
#include <string>

#include "import/contact_matcher.h"
#include "import/text_records.h"
#include "records/field_dictionary.h"
#include "store/record_manager.h"

namespace ov::import {

class VcardMapping {
 public:
  // `email_field` and `notes_field` are the definition's field numbers (0: none); the
  // country names are read from the code file at `p3` (0: codes only).
  VcardMapping(const records::DictionaryBlock& contacts, int email_field, int notes_field,
               const std::string& database, store::Handle p3);

  // The values of a card in code page 437 by field number. Returns "" or why the card cannot
  // be used (a character the code page lacks).
  std::string Values(const Vcard& card, FieldValues* values) const;

 private:
  const records::DictionaryBlock& contacts_;
  int email_field_, notes_field_, suffix_field_, number_field_;
  std::string database_;                          // upper case, without blanks
  std::map<std::string, std::string> countries_;  // upper-case name -> code
};

}  // namespace ov::import

#endif  // OV_IMPORT_VCARD_MAPPING_H_
