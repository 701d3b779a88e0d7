// The next follow-up of a contact: which of its activities' follow-ups the session's
// follow-up rule picks, fed the activities one at a time in key order.

#ifndef OV_ACTIVITIES_FOLLOW_UP_RULES_H_
#define OV_ACTIVITIES_FOLLOW_UP_RULES_H_

#include <optional>
#include <string>
#include <string_view>

#include "platform/coding.h"

namespace ov::activities {

// Follow-up rules by number; any number not named here chooses as kAfterToday.
constexpr int kRuleOnOrAfterToday = 2;  // the earliest follow-up date on or after today
constexpr int kRuleLatest = 3;          // the latest follow-up date
constexpr int kRuleEarliest = 4;        // the earliest follow-up date
constexpr int kRuleDatedToday = 5;      // the follow-up of the last activity dated today
constexpr int kRuleIfActiveToday = 6;   // as kAfterToday, kept only when an activity is
                                        // dated today
constexpr int kRuleLastSaved = 7;       // the follow-up of the activity saved last
constexpr int kRuleLastRead = 8;        // the follow-up fields of the last activity read
constexpr int kRuleAfterToday = 0;      // the earliest follow-up date after today

class FollowUpChoice {
 public:
  // REQUIRES: today is "YYYYMMDD".
  FollowUpChoice(int rule, std::string_view today);

  // One activity of the contact (its working or stored form), in key order.
  void Add(ConstByteSpan activity);

  // The 11 bytes (follow-up date and code) to store as the contact's next follow-up, blanks
  // when the rule chose none; nullopt when the rule stores nothing: rule 7 always (its caller
  // stores the last saved activity's follow-up), rule 6 when no activity is dated today.
  std::optional<std::string> Result() const;

 private:
  bool Takes(const std::string& date) const;

  const int rule_;
  const std::string today_;
  std::string choice_;  // 11 bytes; empty while nothing is chosen
  bool dated_today_ = false;
};

}  // namespace ov::activities

#endif  // OV_ACTIVITIES_FOLLOW_UP_RULES_H_
