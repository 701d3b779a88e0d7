// Where a browse starts and which records it shows: the start key of a condition and value,
// and the test of each record's field value read in key order.

#ifndef OV_FIND_MATCH_H_
#define OV_FIND_MATCH_H_

#include <string>
#include <string_view>

#include "find/browse_state.h"

namespace ov::find {

// The start key: for NE, LT, LE, NF and SF the beginning of the key (""); for GE the value
// with its last character decreased by 1 and a 0xFF byte appended; for GT the value and a
// 0xFF byte; for PM and EQ the value. `value` is taken upper-cased and without trailing
// blanks.
std::string StartKey(Condition condition, std::string_view value);

enum class Verdict {
  kMatch,  // show the record
  kSkip,   // leave it out and read on
  kEnd,    // no record further in this direction can match: the browse ends
};

// The test of a record whose key field holds `field` (blank-padded or cut to `width`)
// against the criterion `value` (trailing blanks ignored), without regard to case: over the
// value's length for PM, over the field width for the others. PM and EQ match when equal, NE
// when different, LT LE GT GE by order, SF when the field contains the value, NF when it does
// not. A failing PM, EQ, LT, LE, GT or GE record ends the browse (in either direction: the
// records beyond it fail too), except that GT skips records equal to the value; failing NE,
// SF and NF records are skipped. An empty SF value matches every record, an empty NF value
// none.
Verdict MatchVerdict(Condition condition, std::string_view value, std::string_view field,
                     int width);

}  // namespace ov::find

#endif  // OV_FIND_MATCH_H_
