#include "forms/field_types.h"

#include <algorithm>

namespace ov::forms {

int StorageWidth(int type, int length) {
  switch (type) {
    case kInteger:
      return 2;
    case kNumeric:
    case kDollar:
    case kPercent:
    case kDate:
      return 8;
    case kPhone:
    case kIntlPhone:
    case kIntlPhoneTyped:
      return 20;
    case kTime:
      return 4;
    case kTinyInteger:
      return 1;
    default:
      return length;
  }
}

int NumberWidth(int digits, int decimals) {
  const int width = digits + 1 + (digits - 1) / 3 + decimals + (decimals > 0 ? 1 : 0);
  return std::min(width, kMaxNumberWidth);
}

}  // namespace ov::forms
