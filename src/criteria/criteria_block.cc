#include "criteria/criteria_block.h"

#include <algorithm>

#include "forms/field_types.h"

namespace ov::criteria {
namespace {

using layout::Named;

constexpr const layout::Field& kConditionsField = Named(kCriteriaBlockLayout, "conditions");

}  // namespace

Criteria DecodeCriteria(ConstByteSpan block, ConstByteSpan classes) {
  std::array<Byte, kCriteriaBlockSize> bytes{};
  std::copy_n(block.begin(), std::min(block.size(), bytes.size()), bytes.begin());
  Criteria c;
  std::copy_n(bytes.begin(), kExpressionWidth, c.expression.begin());
  for (int i = 0; i < kConditions; ++i) {
    const ConstByteSpan raw = layout::Bytes(ConstByteSpan(bytes), kConditionsField, i);
    Condition& condition = c.conditions[i];
    condition.field = layout::GetSignedWord(raw, Named(kConditionLayout, "field"));
    const ConstByteSpan op = layout::Bytes(raw, Named(kConditionLayout, "operator"));
    // Byte by byte: GCC 12 takes a range assign here for an overlapping copy (-Wrestrict).
    condition.op.clear();
    for (const Byte b : op) condition.op.push_back(static_cast<char>(b));
    const ConstByteSpan value = layout::Bytes(raw, Named(kConditionLayout, "value"));
    std::copy(value.begin(), value.end(), condition.value.begin());
  }
  c.classes.fill(' ');
  for (std::size_t i = 0; i < classes.size() && i < c.classes.size(); ++i) {
    c.classes[i] = static_cast<char>(classes[i]);
  }
  return c;
}

void EncodeCriteria(const Criteria& criteria, ByteSpan block) {
  std::copy(criteria.expression.begin(), criteria.expression.end(), block.begin());
  for (int i = 0; i < kConditions; ++i) {
    const ByteSpan raw = layout::Bytes(block, kConditionsField, i);
    const Condition& condition = criteria.conditions[i];
    layout::PutWord(raw, Named(kConditionLayout, "field"),
                    static_cast<std::uint16_t>(condition.field));
    const ByteSpan op = layout::Bytes(raw, Named(kConditionLayout, "operator"));
    for (std::size_t k = 0; k < op.size(); ++k) {
      op[k] = k < condition.op.size() ? static_cast<Byte>(condition.op[k]) : ' ';
    }
    const ByteSpan value = layout::Bytes(raw, Named(kConditionLayout, "value"));
    std::copy(condition.value.begin(), condition.value.end(), value.begin());
  }
}

bool IsBlankExpression(const Criteria& criteria) {
  return std::all_of(criteria.expression.begin(), criteria.expression.end(),
                     [](Byte b) { return b == ' ' || b == 0; });
}

std::string_view OperatorsFor(int type) {
  switch (type) {
    case forms::kInteger:
    case forms::kNumeric:
    case forms::kDollar:
    case forms::kPercent:
      return "EQ/NE/GT/LT/GE/LE/";
    default:
      return "EQ/NE/GT/LT/GE/LE/SF/PM/NF/";
  }
}

}  // namespace ov::criteria
