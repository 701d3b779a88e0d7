#include "dictionary/field_names.h"

#include "forms/field_types.h"
#include "forms/national.h"

namespace ov::dictionary {

namespace ft = forms;

std::string TypeName(int type) {
  switch (type) {
    case ft::kAlpha:
      return "Alpha";
    case ft::kAlphaUpper:
      return "ALPHA";
    case ft::kCoded:
    case ft::kCodedUpper:
      return "ALPHA, Coded";
    case ft::kLogical:
      return "Logical";
    case ft::kZoned:
      return "Zoned";
    case ft::kInteger:
      return "Integer";
    case ft::kNumeric:
      return "Numeric";
    case ft::kDollar:
      return "Dollar";
    case ft::kPercent:
      return "Percent";
    case ft::kDate:
      return "Date";
    case ft::kPhone:
      return forms::EuroPhone() ? "Int'l Phone Number" : "Phone Number";
    case ft::kIntlPhone:
      return "Int'l Phone Number";
    case ft::kTime:
      return "Time";
    case ft::kTinyInteger:
      return "Tiny Integer";
    default:
      return "";
  }
}

int ShownWidth(const records::FieldEntry& entry) {
  const int length = entry.length;
  const int separators = (length - 1) / 3;  // 0 for a length of 0 too
  switch (entry.type) {
    case ft::kInteger:
      return length + separators + 1;
    case ft::kNumeric:
      return length + entry.decimals + (entry.decimals > 0 ? 1 : 0) + separators + 1;
    case ft::kDollar:
      return length + separators + 3;
    case ft::kPercent:
      return 6;
    case ft::kDate:
      return 8;
    case ft::kPhone:
      return forms::EuroPhone() ? 20 : 14;
    case ft::kTime:
      return 5;
    case ft::kTinyInteger:
      return 3;
    default:
      return length;
  }
}

}  // namespace ov::dictionary
