#include "forms/editors.h"
#include "forms/field_cells.h"
#include "forms/formats.h"
#include "forms/national.h"

namespace ov::forms {

namespace {

using namespace console;

constexpr int kPhoneWidth = 20;

// Area code, exchange and number: where each is stored and shown.
struct PhonePart {
  int offset, length, column;
};
constexpr PhonePart kParts[] = {{0, 3, 1}, {3, 3, 6}, {6, 4, 10}};

}  // namespace

KeyCode EditPhone(ByteSpan value, int row, int column) {
  const ByteSpan phone = value.first(kPhoneWidth);
  if (EuroPhone()) return EditFixedText(phone, row, column, 'A', "", true);

  DrawField(row, column, FormatPhone(phone));
  int part = 0;
  for (;;) {
    const PhonePart& p = kParts[part];
    const KeyCode key =
        EditFixedText(phone.subspan(p.offset, p.length), row, column + p.column, 'Z', "", true);
    if (key == kKeyTab || key == kKeyEnter || key == kKeyRight) {
      ++part;
    } else if (key == kKeyShiftTab || key == kKeyLeft) {
      --part;
    } else {
      return key;
    }
    if (part < 0 || part > 2) return key;
  }
}

}  // namespace ov::forms
