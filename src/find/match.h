// Where a browse starts and which records it shows: the start key of a condition and value,
// and the test of each record's field value read in key order.

#ifndef OV_FIND_MATCH_H_
#define OV_FIND_MATCH_H_

#include <string>
#include <string_view>

#include "find/browse_state.h"
#include "find/find_keys.h"

namespace ov::find {

// The start key: for NE, LT, LE, NF and SF the beginning of the key (""); for GE the value
// with its last character decreased by 1 and a 0xFF byte appended; for GT the value and a
// 0xFF byte; for PM and EQ the value. `value` is taken upper-cased and without trailing
// blanks.
std::string StartKey(Condition condition, std::string_view value);

// The browse of `key` for the records whose field meets `condition` with `value` (upper-cased,
// without trailing blanks, at most kValueWidth characters); `coded` when the value has a code
// list. Browsing begins at StartKey, or for a dictionary field at the start of key 0.
BrowseState KeyBrowse(const FindKey& key, Condition condition, std::string_view value, bool coded);

enum class Verdict {
  kMatch,  // show the record
  kSkip,   // leave it out and read on
  kEnd,    // no record further in this direction can match: the browse ends
};

// The match test of a browse, made once for the many fields it tests: the criterion
// `value` (trailing blanks ignored) against a field `width` wide, without regard to case.
class BrowseMatcher {
 public:
  BrowseMatcher(Condition condition, std::string_view value, int width);

  // The test of a record whose key field holds `field` (blank-padded or cut to the width):
  // over the value's length for PM, over the field width for the others. PM and EQ match
  // when equal, NE when different, LT LE GT GE by order, SF when the field contains the
  // value, NF when it does not. A failing PM, EQ, LT, LE, GT or GE record ends the browse (in
  // either direction: the records beyond it fail too), except that GT skips records equal to
  // the value; failing NE, SF and NF records are skipped. An empty SF value matches every
  // record, an empty NF value none.
  Verdict Test(std::string_view field) const;

 private:
  // Whether the field holds the criterion at `at`.
  bool HoldsAt(std::string_view field, std::size_t at) const;
  // The field against the criterion over the width, as bytes: below 0, 0 or above 0.
  int Order(std::string_view field) const;

  Condition condition_;
  std::string criterion_;  // upper case, without trailing blanks
  std::size_t width_;
};

}  // namespace ov::find

#endif  // OV_FIND_MATCH_H_
