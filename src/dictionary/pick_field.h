// The field picker: a window listing dictionary fields, a page at a time, from which the
// user chooses one by its letter.

#ifndef OV_DICTIONARY_PICK_FIELD_H_
#define OV_DICTIONARY_PICK_FIELD_H_

#include <string_view>

#include "records/field_dictionary.h"

namespace ov::dictionary {

// Lists the slots first ... end - 1 of `dictionary` (loaded or stored), each as its letter
// ("A" for the first line of a page), "[nnn]" with the field number number_offset + slot,
// and its name.
//
// Full form: a window over rows 4-20, columns 1-78 with headings on row 4 and 16 lines a
// page from row 5; each line also shows the type name (with ", Coded" for a coded field) and
// the width the field is shown in (field_names.h). Types 2 and 3 are always coded; types 1
// and 5 when the dictionary file holds their CodedFieldRecord marked "F" or "f". The
// dictionary file is `dictionary_file`, or DDB.SYS in it when the name holds neither "DDB"
// nor "DCB"; when it cannot be opened only types 2 and 3 are coded.
// Short form: a framed window titled "Fields" of 17 lines a page from row 4, at column 42
// while the cursor is left of column 40, else at column 3.
//
// After a full page, or as soon as a key is typed ahead (that key is dropped), message 19
// asks: Esc gives 0, a letter of a shown line (either case) chooses it, PgUp shows the page
// before (never before `first`), any other key the next page. After the last field message
// 73 asks: a letter or PgUp act as before, any other key gives 0. The screen under the
// window is put back.
//
// Returns number_offset + the chosen slot, or 0 when nothing was chosen; 0 after message 30
// when there is no memory for the window.
// REQUIRES: 0 <= first and end <= records::kMaxFieldEntries.
int PickField(const records::DictionaryBlock& dictionary, int first, int end, int number_offset,
              std::string_view dictionary_file, bool full);

}  // namespace ov::dictionary

#endif  // OV_DICTIONARY_PICK_FIELD_H_
