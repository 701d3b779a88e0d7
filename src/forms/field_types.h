// The field types of the system: how a value of each type is stored in a record, and how
// wide a number is shown.

#ifndef OV_FORMS_FIELD_TYPES_H_
#define OV_FORMS_FIELD_TYPES_H_

namespace ov::forms {

// A field's type byte (field entries and the data dictionary).
enum FieldType : int {
  kAlpha = 0,         // text, kind a
  kAlphaUpper = 1,    // text, kind A
  kCoded = 2,         // text from the code list only (kind c, empty set)
  kCodedUpper = 3,    // as kCoded, kind C
  kLogical = 4,       // 1 character: blank, Y or N
  kZoned = 5,         // digits, right-aligned, blank-padded
  kInteger = 6,       // 16-bit signed binary
  kNumeric = 7,       // IEEE double, the field's decimals
  kDollar = 8,        // IEEE double, 2 decimals
  kPercent = 9,       // IEEE double, 2 decimals
  kDate = 10,         // "YYYYMMDD", blank when empty
  kPhone = 11,        // 20 characters, 10 digits used
  kIntlPhone = 12,    // 20 characters of free text
  kTime = 13,         // "HHMM"
  kTinyInteger = 14,  // 1 byte, 0-255
  kTextBlock = 15,    // lines x window length characters
  kIntlPhoneTyped = 92,
};

// Bytes a value of `type` takes in a record: 2 for Integer; 8 for Numeric, Dollar, Percent
// and Date; 20 for both phone types and type 92; 4 for Time; 1 for Tiny Integer; `length`
// (the field's own length) for every other type.
int StorageWidth(int type, int length);

// The longest number text: the widest number width.
constexpr int kMaxNumberWidth = 23;

// Characters a number of `digits` integer digits and `decimals` decimals is shown in: sign,
// digits, thousands separators, then the point and the decimals when there are any. At most
// kMaxNumberWidth (wider fields are cut to it).
int NumberWidth(int digits, int decimals);

}  // namespace ov::forms

#endif  // OV_FORMS_FIELD_TYPES_H_
