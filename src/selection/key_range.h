// The key range of a task: the contacts of P1.DAT read in the order of one key and limited
// by an operator on a key value (task header offsets 93 to 135). Every selection kind but
// hand entry reads its contacts through it, and so do the batch steps of a task that has no
// selection file.

#ifndef OV_SELECTION_KEY_RANGE_H_
#define OV_SELECTION_KEY_RANGE_H_

#include <string>
#include <string_view>

#include "platform/coding.h"

namespace ov::selection {

enum class RangeOperator { kPM, kNE, kLT, kGT, kLE, kGE, kEQ, kNF, kSF };

struct KeyRange {
  RangeOperator op = RangeOperator::kGE;
  int key_number = 0;
  std::string value;  // upper-cased, trailing blanks and what follows a NUL removed
};

// What the range says of one contact's key.
enum class InRange { kTake, kSkip, kEnd };

// The range of a task header. An operator byte outside 0 to 8 reads as GE (every contact);
// a key number that is not a digit as 0. For a task without a selection file the value is
// its first character alone: the second holds the mark.
KeyRange RangeOf(ConstByteSpan header);

// The key text the read starts at: the value for PM, GE and EQ; the value followed by
// character 255 for GT (after every key that begins with it); empty (the first record)
// for the others and for an empty GT value.
std::string RangeStartKey(const KeyRange& range);

// The range test of a contact's key (upper-cased here) on the range's key number, compared
// on the value's length L:
//   PM, EQ  begins with the value               else ends
//   NE      does not begin with it              else skipped
//   LT      below it on L characters            else ends
//   GT      above it, or equal, on L            else ends
//   LE      not above it on L                   else ends
//   GE      always
//   NF      does not contain it                 else skipped
//   SF      contains it                         else skipped
// So with an empty value PM, GT, LE, GE, EQ and SF take every contact, NE, LT and NF none.
InRange TestRange(const KeyRange& range, std::string_view key);

// The text shown for a key-range selection: the operator's name and the value.
std::string RangeText(const KeyRange& range);

}  // namespace ov::selection

#endif  // OV_SELECTION_KEY_RANGE_H_
