#include "forms/field_entry_format.h"

#include <algorithm>

#include "forms/field_types.h"
#include "forms/formats.h"

namespace ov::forms {

namespace {

constexpr layout::Field kNumber{"number", 0, 8, layout::Kind::kDouble};

}  // namespace

std::string FormatField(const FieldEntry& entry, ConstByteSpan value) {
  const int window = entry.WindowLength();
  if (value.size() < static_cast<std::size_t>(StorageWidth(entry.Type(), 0))) {
    return std::string(window, ' ');
  }
  switch (entry.Type()) {
    case kInteger:
      return FormatInteger(window, DecodeSigned16(value));
    case kNumeric:
    case kDollar:
    case kPercent:
      return FormatNumber(window, entry.Decimals(), layout::GetDouble(value, kNumber));
    case kDate:
      return FormatDate(value);
    case kPhone:
      return FormatPhone(value);
    case kTime:
      return FormatTime(value);
    case kTinyInteger:
      return FormatTinyInteger(window, value[0]);
    default: {
      std::string text = GetText(value.first(std::min<std::size_t>(window, value.size())));
      text.resize(window, ' ');
      return text;
    }
  }
}

}  // namespace ov::forms
