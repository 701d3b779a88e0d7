// The next follow-up each rule picks from one small table of activities.

#include "activities/follow_up_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "records/activity_record.h"

namespace ov::activities {
namespace {

constexpr char kToday[] = "20261215";

struct Row {
  const char* date;
  const char* follow_up;     // date and code, 11 characters
  const char* completed_on;  // 8 characters
};

// In key order. Open follow-ups: 20261210MTG, 20261215VIS, 20261220CAL, 20261230QUO.
const std::vector<Row> kActivities = {
    {"20261201", "20261210MTG", "        "},
    {"20261205", "20261203SND", "20261204"},  // completed: never a candidate
    {"20261215", "20261220CAL", "        "},
    {"20261215", "20261215VIS", "        "},
    {"20261216", "           ", "        "},  // no follow-up date
    {"20261218", "20261230QUO", "        "},
    {"20261220", "20261201ZZZ", "20261202"},  // completed, read last
};

std::optional<std::string> Choose(int rule, const std::vector<Row>& rows) {
  FollowUpChoice choice(rule, kToday);
  for (const Row& row : rows) {
    records::ActivityWorkingForm activity = records::EmptyActivity();
    std::string fixed = std::string(10, ' ') + row.date + "A" + "CAL" + row.follow_up;
    std::copy(fixed.begin(), fixed.end(), activity.begin() + 2);
    std::string completed = std::string(row.completed_on) + "JSM";
    std::copy(completed.begin(), completed.end(), activity.begin() + 46);
    choice.Add(activity);
  }
  return choice.Result();
}

TEST(FollowUpRulesTest, EachRulePicksItsFollowUp) {
  struct Case {
    int rule;
    std::optional<std::string> expected;
  };
  for (const Case& c : {
           Case{0, "20261220CAL"},  // earliest after today
           Case{1, "20261220CAL"},  // rules without a rule of their own choose as 0
           Case{2, "20261215VIS"},  // earliest on or after today
           Case{3, "20261230QUO"},  // latest
           Case{4, "20261210MTG"},  // earliest
           Case{5, "20261215VIS"},  // last open one of an activity dated today
           Case{6, "20261220CAL"},  // as 0: an activity is dated today
           Case{7, std::nullopt},   // the caller stores the last saved one
           Case{8, "20261201ZZZ"},  // the last activity read, completed or not
           Case{9, "20261220CAL"},
       }) {
    EXPECT_EQ(Choose(c.rule, kActivities), c.expected) << "rule " << c.rule;
  }
}

TEST(FollowUpRulesTest, NothingToChooseStoresBlanksOrNothing) {
  const std::string none(11, ' ');
  const std::vector<Row> past = {{"20261201", "20261210MTG", "        "}};
  struct Case {
    int rule;
    std::vector<Row> rows;
    std::optional<std::string> expected;
  };
  for (const Case& c : {
           Case{0, past, none},  // nothing after today
           Case{2, past, none},
           Case{3, {}, none},            // no activities at all
           Case{4, {}, none},            // the start value is never stored
           Case{5, past, none},          // nothing dated today
           Case{6, past, std::nullopt},  // no activity today: the old one stays
           Case{8, {}, none},
       }) {
    EXPECT_EQ(Choose(c.rule, c.rows), c.expected) << "rule " << c.rule;
  }
}

}  // namespace
}  // namespace ov::activities
