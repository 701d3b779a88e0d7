// Values of data dictionary fields as the task definitions write them (task_definitions.h),
// by the field's type:
//
//   text types      the characters, bytes outside 0x20-0x7e escaped as ovfile escapes them;
//                   stored blank-padded, written without the trailing blanks
//   Logical         Y, N or nothing
//   Zoned           digits; stored right-aligned
//   Integer, Tiny Integer, Numeric, Dollar, Percent   a decimal number: -12.50
//   Date            YYYYMMDD or nothing
//   Time            HHMM or nothing
//
// A value in a record takes the field's storage bytes (forms/field_types.h StorageWidth). A
// condition's value (criteria/criteria_block.h) takes 24 bytes: a number as a double, zero
// bytes after it; a date as its 8 characters, which may also be "?", 3 characters and MMDD
// (any year); other values blank-padded, no longer than the field.

#ifndef OV_TOOLS_OVSETUP_FIELD_VALUES_H_
#define OV_TOOLS_OVSETUP_FIELD_VALUES_H_

#include <string>
#include <string_view>

#include "platform/coding.h"
#include "records/field_dictionary.h"

namespace ov::setup {

// True for the types whose values are numbers.
bool IsNumberType(int type);

// Stores the value `text` of a field like `entry` into `bytes`, its storage bytes. "" or
// what is wrong with the text.
std::string PutRecordValue(const records::FieldEntry& entry, std::string_view text, ByteSpan bytes);
// The text of the value in `bytes`.
std::string RecordValueText(const records::FieldEntry& entry, ConstByteSpan bytes);

// The same for the 24-byte value of a condition on a field like `entry`.
std::string PutConditionValue(const records::FieldEntry& entry, std::string_view text,
                              ByteSpan value);
std::string ConditionValueText(const records::FieldEntry& entry, ConstByteSpan value);

// A number as the value texts write it: with `decimals` decimals when they give it exactly,
// else in the fewest digits that do.
std::string NumberText(double number, int decimals);

}  // namespace ov::setup

#endif  // OV_TOOLS_OVSETUP_FIELD_VALUES_H_
