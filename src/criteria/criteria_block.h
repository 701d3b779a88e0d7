// Selection criteria as they are stored inside other records (a task's criteria record, the
// details of steps that carry activity criteria, report definitions): an expression over
// the letters A to Z and 26 conditions, one per letter.
//
//   Criteria block (862 bytes)           Condition (28 bytes)
//   0    134     expression text         0   2   field number (0: no condition)
//   134  26x28   conditions A to Z       2   2   operator: PM NE GT LT GE LE EQ NF SF
//                                        4   24  value: a double for Numeric, Dollar and
//                                                Percent fields; "YYYYMMDD" or "?" + 3
//                                                characters + "MMDD" (any year) for Date
//                                                fields; "HHMM" for Time; else text
//
// The expression holds single letters, AND and OR (or & and |) and parentheses, separated
// by blanks; the bytes after the text are blank or zero. A task's criteria record follows
// its block with 26 field-class characters: '2' marks a condition on a company field.

#ifndef OV_CRITERIA_CRITERIA_BLOCK_H_
#define OV_CRITERIA_CRITERIA_BLOCK_H_

#include <array>
#include <string>

#include "platform/coding.h"
#include "platform/layout.h"

namespace ov::criteria {

constexpr int kConditions = 26;
constexpr std::size_t kExpressionWidth = 134;
constexpr std::size_t kConditionSize = 28;
constexpr std::size_t kValueWidth = 24;
constexpr std::size_t kCriteriaBlockSize = kExpressionWidth + kConditions * kConditionSize;
// Where the field classes follow the block in a task's criteria record (from the record's
// start; the block begins at 14).
constexpr std::size_t kTaskCriteriaOffset = 14;
constexpr std::size_t kTaskClassesOffset = 876;
constexpr char kCompanyClass = '2';

inline constexpr layout::Field kCriteriaBlockLayout[] = {
    {"expression", 0, kExpressionWidth, layout::Kind::kBytes},
    {"conditions", kExpressionWidth, kConditionSize, layout::Kind::kBytes, kConditions},
};
static_assert(layout::IsValidLayout(kCriteriaBlockLayout, kCriteriaBlockSize));

inline constexpr layout::Field kConditionLayout[] = {
    {"field", 0, 2, layout::Kind::kWord},
    {"operator", 2, 2, layout::Kind::kText},
    {"value", 4, kValueWidth, layout::Kind::kBytes},
};
static_assert(layout::IsValidLayout(kConditionLayout, kConditionSize));

// One condition, decoded.
struct Condition {
  int field = 0;   // 0: no condition
  std::string op;  // 2 characters
  std::array<Byte, kValueWidth> value{};
};

// The block decoded: the expression text and the 26 conditions, with the field classes
// (blank when the block has none).
struct Criteria {
  std::array<Byte, kExpressionWidth> expression{};
  std::array<Condition, kConditions> conditions{};
  std::array<char, kConditions> classes{};
};

// Decodes a block; `classes` is the 26 field-class characters or empty. A block shorter than
// kCriteriaBlockSize reads as zero beyond its end.
Criteria DecodeCriteria(ConstByteSpan block, ConstByteSpan classes);
// Writes the criteria into a block of kCriteriaBlockSize bytes (classes are not written).
// REQUIRES: block.size() >= kCriteriaBlockSize.
void EncodeCriteria(const Criteria& criteria, ByteSpan block);

// True when every byte of the expression is blank or zero.
bool IsBlankExpression(const Criteria& criteria);

// Operators a field type offers, each 2 characters followed by "/": numeric types (Integer,
// Numeric, Dollar, Percent) "EQ/NE/GT/LT/GE/LE/", every other type also "SF/PM/NF/".
std::string_view OperatorsFor(int type);

}  // namespace ov::criteria

#endif  // OV_CRITERIA_CRITERIA_BLOCK_H_
