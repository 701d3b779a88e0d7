// Field numbers of a loaded dictionary and the names the system gives them:
//   1-11   merge fields (their values come from the merge): Today's Date, Page Number,
//          Record Count, Address Blk 1 to 8
//   12-20  activity fields of the contact dictionary (records/field_dictionary.h)
//   21 up  the dictionary's own entries, entry k as field 21 + k
// An account-rep coded field has eight sub-fields, numbered 1 to 8, whose values come from
// the rep's code record. And how the field picker describes a field's type and width.

#ifndef OV_DICTIONARY_FIELD_NAMES_H_
#define OV_DICTIONARY_FIELD_NAMES_H_

#include <array>
#include <string>

#include "records/field_dictionary.h"

namespace ov::dictionary {

constexpr int kFirstMergeField = 1;
constexpr int kMergeFieldCount = 11;
constexpr int kRepSubFieldCount = 8;

inline constexpr std::array<const char*, kMergeFieldCount> kMergeFieldNames = {
    "Today's Date",  "Page Number",   "Record Count",  "Address Blk 1",
    "Address Blk 2", "Address Blk 3", "Address Blk 4", "Address Blk 5",
    "Address Blk 6", "Address Blk 7", "Address Blk 8",
};

// Sub-field s (1-8) is kRepSubFieldNames[s - 1].
inline constexpr std::array<const char*, kRepSubFieldCount> kRepSubFieldNames = {
    "AR Name",      "AR Title",     "AR Phone #",   "AR Company",
    "AR Address 1", "AR Address 2", "AR Address 3", "AR Address 4",
};

// True for field numbers 1 to 11.
constexpr bool IsMergeField(int number) {
  return number >= kFirstMergeField && number < kFirstMergeField + kMergeFieldCount;
}

// The picker's name of a field type: "Alpha", "ALPHA", "Logical", ... ; types 2 and 3 are
// "ALPHA, Coded". Type 11 is "Phone Number", or "Int'l Phone Number" while EUROPHON is set.
// An unknown type gives "".
std::string TypeName(int type);

// The width the picker shows for an entry: its length, or for number types the characters
// the number is shown in (Integer length + (length - 1) / 3 + 1, Numeric that plus the
// decimals and the point, Dollar length + (length - 1) / 3 + 3), Percent 6, Date 8, Phone
// 14 (20 with EUROPHON), Time 5, Tiny Integer 3.
int ShownWidth(const records::FieldEntry& entry);

}  // namespace ov::dictionary

#endif  // OV_DICTIONARY_FIELD_NAMES_H_
