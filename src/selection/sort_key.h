// The sort key of a selection entry, built from a task's sort fields over the field table
// of a contact (and, for a selection sorted by activity fields, one of its activities).

#ifndef OV_SELECTION_SORT_KEY_H_
#define OV_SELECTION_SORT_KEY_H_

#include <string>
#include <vector>

#include "dictionary/field_pointers.h"
#include "platform/coding.h"
#include "records/field_dictionary.h"

namespace ov::selection {

constexpr int kMaxSortKeyLength = 100;

struct SortField {
  int field = 0;
  bool descending = false;
};

// The header's sort fields in order, up to the first 0 (at most 10), with their directions
// ('D' at offset 72 + i: descending).
std::vector<SortField> SortFieldsOf(ConstByteSpan header);

// True when a sort field is an activity field (12 to 20).
bool HasActivityField(const std::vector<SortField>& fields);

// The sort key's length: 10 (the record number) + per sort field other than field 21 its
// width (numbers: length + decimals + 1 more with decimals + (length - 1) / 3 + 1; Date 8;
// Phone Number 20; Time 4; else the field's length) + 9 with an activity field. Fields the
// dictionary does not have count 0.
int SortKeyLength(const std::vector<SortField>& fields, const records::DictionaryBlock& contacts);

// The sort key: per sort field its text of its width (numbers zero-filled "%0*.*f" of the
// value plus 10^(length-1) - 1, so negative values sort below positive ones; dates with
// every non-digit '0'; other fields their bytes with anything but letters, digits,
// punctuation and blanks made blanks), a-z upper-cased, complemented (255 - b) for a
// descending field; then every byte but 255 increased by 1, so the key holds no zero byte;
// then the record number (unless field 21 is a sort field), and with an activity field the
// activity's date and its sequence character + 1. Integer and Tiny Integer fields are
// taken as numbers too.
std::string BuildSortKey(const std::vector<SortField>& fields,
                         const records::DictionaryBlock& contacts,
                         const dictionary::FieldPointers& table, ConstByteSpan contact,
                         ConstByteSpan activity);

}  // namespace ov::selection

#endif  // OV_SELECTION_SORT_KEY_H_
