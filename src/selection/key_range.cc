/*
 * Turns the range fields of a task header into a KeyRange, then gives the key a read starts at and
 * a verdict on each key met. A caller reads in ascending order from RangeStartKey and stops at the
 * first kEnd. Value and keys are both upper-cased, so the comparison ignores case.
 */
#include "selection/key_range.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/layout.h"
#include "selection/task_records.h"

namespace ov::selection {
namespace {

using layout::Named;

// In the order of RangeOperator, whose value is the index in RangeText.
constexpr std::string_view kOperatorNames[] = {"PM", "NE", "LT", "GT", "LE",
                                               "GE", "EQ", "NF", "SF"};

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// -1, 0 or 1: the key's first L characters (blank-padded) against the value.
int CompareOnLength(const std::string& key, const std::string& value) {
  // Padding lets a key shorter than the value compare: "AB" against "ABC" becomes "AB " and gives
  // -1. An empty value compares equal to every key.
  std::string head = key.substr(0, value.size());
  head.resize(value.size(), ' ');
  const int c = std::memcmp(head.data(), value.data(), value.size());
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

KeyRange RangeOf(ConstByteSpan header) {
  KeyRange range;
  const Byte op = TaskHeader(header).RangeOperator();
  range.op = op <= static_cast<Byte>(RangeOperator::kSF) ? static_cast<RangeOperator>(op)
                                                         : RangeOperator::kGE;
  const Byte digit = TaskHeader(header).RangeKeyDigit();
  range.key_number = digit >= '0' && digit <= '9' ? digit - '0' : 0;
  std::string value = TaskHeader(header).RangeValue();
  // The mark of a task without a selection file stands in the value: the value ends there.
  if (TaskHeader(header).WorksWithoutSelection())
    value.resize(std::min(value.size(), kNoSelectionIndex));
  while (!value.empty() && value.back() == ' ') value.pop_back();
  range.value = Upper(value);
  return range;
}

std::string RangeStartKey(const KeyRange& range) {
  switch (range.op) {
    case RangeOperator::kPM:
    case RangeOperator::kGE:
    case RangeOperator::kEQ:
      return range.value;
    case RangeOperator::kGT:
      // For "SMITH" the read starts past "SMITHSON" too, since character 255 sorts after the
      // letters.
      return range.value.empty() ? "" : range.value + '\xff';
    default:
      return "";
  }
}

InRange TestRange(const KeyRange& range, std::string_view key_text) {
  const std::string key = Upper(key_text);
  const std::string& v = range.value;
  const bool begins = CompareOnLength(key, v) == 0;
  const bool contains = key.find(v) != std::string::npos;
  switch (range.op) {
    case RangeOperator::kPM:
    case RangeOperator::kEQ:
      return begins ? InRange::kTake : InRange::kEnd;
    case RangeOperator::kNE:
      return begins ? InRange::kSkip : InRange::kTake;
    case RangeOperator::kLT:
      // With "M", "LZ" is taken and "MA" ends the range, being equal on one character.
      return !v.empty() && CompareOnLength(key, v) < 0 ? InRange::kTake : InRange::kEnd;
    case RangeOperator::kGT:
      return CompareOnLength(key, v) >= 0 ? InRange::kTake : InRange::kEnd;
    case RangeOperator::kLE:
      // With "M", "MA" is still taken, being equal on one character, and "N" ends the range.
      return CompareOnLength(key, v) <= 0 ? InRange::kTake : InRange::kEnd;
    case RangeOperator::kGE:
      return InRange::kTake;
    case RangeOperator::kNF:
      return contains ? InRange::kSkip : InRange::kTake;
    case RangeOperator::kSF:
      return contains ? InRange::kTake : InRange::kSkip;
  }
  // Not reached for a range from RangeOf, which lets through only the nine operators handled
  // above.
  return InRange::kEnd;
}

std::string RangeText(const KeyRange& range) {
  return std::string(kOperatorNames[static_cast<int>(range.op)]) + " " + range.value;
}

}  // namespace ov::selection
