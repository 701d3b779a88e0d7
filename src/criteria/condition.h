// Testing one condition against the records in memory.

#ifndef OV_CRITERIA_CONDITION_H_
#define OV_CRITERIA_CONDITION_H_

#include <string_view>

#include "criteria/criteria_block.h"
#include "dictionary/field_pointers.h"
#include "records/field_dictionary.h"

namespace ov::criteria {

// A dictionary and the field pointer table over the record it describes.
struct FieldSource {
  const records::DictionaryBlock* dictionary = nullptr;
  const dictionary::FieldPointers* fields = nullptr;
};

// Compares the condition's field with its value and applies the operator:
//  - Numeric, Dollar, Percent: the field's double and the value's; Integer and Tiny Integer
//    fields are read as the numbers they hold and compared with the value's double too.
//  - Date: 8 characters, or with a value beginning "?" the 4 characters MMDD (offset 4) of
//    each, so any year matches.
//  - Time: 4 characters.
//  - Other types: the value without trailing blanks (kept for EQ and NE), a blank value as
//    blanks of the field's length (at most 24); the field, blank-padded (zero bytes count as
//    blanks), compared on the value's length. NF and SF look for the value anywhere in the
//    field, both upper-cased; for field 17 (the comment) in `joined_comment`, the whole
//    comment of the activity joined into one upper-case text.
// Results: GE >= 0, LE <= 0, NE != 0, EQ and PM == 0, GT > 0, LT < 0, NF not found, SF found.
// The field comes from `company` when it is given and `field_class` is '2', else from
// `contact`. False for field numbers below 12, one the dictionary does not have, a field
// without bytes in the table, or an operator that is none of the nine.
bool TestCondition(const Condition& condition, const FieldSource& contact,
                   const FieldSource* company, char field_class, std::string_view joined_comment);

// The comment lines of an activity (working form) joined for field 17's NF and SF: each of
// the 60 lines up to its NUL, the NUL of each but the last made a blank, upper-cased.
std::string JoinComment(ConstByteSpan activity);

}  // namespace ov::criteria

#endif  // OV_CRITERIA_CONDITION_H_
