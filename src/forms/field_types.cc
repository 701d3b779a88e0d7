#include "forms/field_types.h"

#include <algorithm>
#include <array>

namespace ov::forms {
namespace {

struct TypeRow {
  int type;
  FieldTypeTraits traits;
};

// clang-format off
constexpr TypeRow kTypeTable[] = {
    //  type             storage  default  number
    {kInteger,         {2,       2,       true}},
    {kNumeric,         {8,       8,       true}},
    {kDollar,          {8,       8,       true}},
    {kPercent,         {8,       8,       true}},
    {kDate,            {8,       8,       false}},
    {kPhone,           {20,      10,      false}},
    {kIntlPhone,       {20,      15,      false}},
    {kIntlPhoneTyped,  {20,      15,      false}},
    {kTime,            {4,       4,       false}},
    {kTinyInteger,     {1,       1,       true}},
};
// clang-format on

// The rows indexed by type, for the types up to kLineList; others (type 92) are looked up
// in the table.
constexpr std::array<FieldTypeTraits, kLineList + 1> kByType = [] {
  std::array<FieldTypeTraits, kLineList + 1> by_type{};
  for (const TypeRow& row : kTypeTable) {
    if (row.type <= kLineList) by_type[row.type] = row.traits;
  }
  return by_type;
}();
constexpr FieldTypeTraits kText{};

}  // namespace

const FieldTypeTraits& TraitsOf(int type) {
  if (type >= 0 && type <= kLineList) return kByType[type];
  for (const TypeRow& row : kTypeTable) {
    if (row.type == type) return row.traits;
  }
  return kText;
}

int StorageWidth(int type, int length) {
  const int width = TraitsOf(type).storage_width;
  return width != 0 ? width : length;
}

int NumberWidth(int digits, int decimals) {
  const int width = digits + 1 + (digits - 1) / 3 + decimals + (decimals > 0 ? 1 : 0);
  return std::min(width, kMaxNumberWidth);
}

}  // namespace ov::forms
