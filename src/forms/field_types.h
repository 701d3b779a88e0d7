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

// The field type of the line-list editor (a text block edited in a window).
constexpr int kLineList = 16;

// What each field type means for its values, one row a type (field_types.cc): every rule
// that depends on the type alone reads it here.
struct FieldTypeTraits {
  int storage_width = 0;  // bytes a value takes in a record; 0: the field's own length
  int default_bytes = 0;  // bytes of a default value taken; 0: the window length, times the
                          // lines for a text block or line list
  bool number = false;    // a binary number: shown in a number width, empty as zero bytes
};

// The row of `type`; a type with none (Alpha and the text types) has the zero row.
const FieldTypeTraits& TraitsOf(int type);

// Bytes a value of `type` takes in a record: 2 for Integer; 8 for Numeric, Dollar, Percent
// and Date; 20 for both phone types and type 92; 4 for Time; 1 for Tiny Integer; `length`
// (the field's own length) for every other type.
int StorageWidth(int type, int length);

// True for Integer, Numeric, Dollar, Percent and Tiny Integer.
inline bool IsNumber(int type) { return TraitsOf(type).number; }

// The longest number text: the widest number width.
constexpr int kMaxNumberWidth = 23;

// Characters a number of `digits` integer digits and `decimals` decimals is shown in: sign,
// digits, thousands separators, then the point and the decimals when there are any. At most
// kMaxNumberWidth (wider fields are cut to it).
int NumberWidth(int digits, int decimals);

}  // namespace ov::forms

#endif  // OV_FORMS_FIELD_TYPES_H_
