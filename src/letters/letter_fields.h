// The fields a letter's placeholders name, as the page editor offers them: the contact
// dictionary loaded for use, its slots 1 to 20 named as letters know them.

#ifndef OV_LETTERS_LETTER_FIELDS_H_
#define OV_LETTERS_LETTER_FIELDS_H_

#include "records/field_dictionary.h"

namespace ov::letters {

// records::LoadDictionary of DDB.SYS, then slot 1 "System Date", 2 "Page Number", 3 "Record
// Count", 4-11 "Address Block 1" to 8 and 12-20 "N/A" (no meaning in a letter). False, with
// message 193 shown, when the dictionary cannot be read.
bool LoadLetterFields(records::DictionaryBlock* block);

}  // namespace ov::letters

#endif  // OV_LETTERS_LETTER_FIELDS_H_
