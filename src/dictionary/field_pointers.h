// The field pointer table: where each field's value lies, by field number, for the code that
// reads values through the dictionary (reports, selection, merge, export).

#ifndef OV_DICTIONARY_FIELD_POINTERS_H_
#define OV_DICTIONARY_FIELD_POINTERS_H_

#include <vector>

#include "platform/coding.h"
#include "records/field_dictionary.h"

namespace ov::dictionary {

// Entry n is field n's value: its bytes in the record and their number (the storage width
// of forms/field_types.h). Empty for the merge fields 1-11 (the merge makes their values),
// for slot 0 and for an entry whose value would not lie wholly inside the record.
using FieldPointers = std::vector<ByteSpan>;

// The table of a loaded dictionary (records::LoadDictionary) over `record` (a contact or
// company record): one entry per slot up to the dictionary's count. Field n of 21 up is at
// record offset position + 2. With a non-empty `activity` (an activity record in its
// working form), fields 12 to 20 lie in it: activity date (8), activity code (3), follow-up
// date (8), follow-up code (3), amount (8), the first 24 characters of the comment lines,
// account rep (3), completed on (8), completed by (3); without one they are empty.
FieldPointers BuildFieldPointers(const records::DictionaryBlock& loaded, ByteSpan record,
                                 ByteSpan activity);

}  // namespace ov::dictionary

#endif  // OV_DICTIONARY_FIELD_POINTERS_H_
