#include "settings/access_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/session.h"

namespace ov::settings {
namespace {

// The owner codes tried against the user ABC of group G, in this order.
const std::vector<std::string> kOwners = {
    "    ",                     // blank
    "ABCG",                     // the user's own, with the user's group
    "ABCH",                     // the user's id, another group
    "XYZG",                     // another user of the same group
    "XYZH",                     // a foreign owner
    std::string("XYZ\x85", 4),  // a group code of 128 or more counts as no group
};

struct LevelCase {
  int level;
  const char* read;  // per owner: T allowed, F not
  const char* change;
};

// With owner checks on, for the user ABC of group G.
const LevelCase kLevels[] = {
    {0, "TTFFFF", "FFFFFF"},                             // own-4    / closed
    {1, "TTTFFF", "TFFFFF"},                             // own-3    / unowned
    {2, "TTFTFT", "TFFFFF"},                             // group    / unowned
    {3, "TTTTTT", "TFFFFF"},                             // open     / unowned
    {4, "TTFFFF", "TTFFFF"},                             // own-4    / own-4
    {5, "TTTFFF", "TTFFFF"},                             // own-3    / own-4
    {6, "TTFTFT", "TTFFFF"},                             // group    / own-4
    {7, "TTTTTT", "TTFFFF"},                             // open     / own-4
    {8, "TTTTTT", "TTTTTT"},                             // open     / open
    {9, "TTTFFF", "TTTFFF"},                             // own-3    / own-3
    {10, "TTFTFT", "TTTFFF"},                            // group    / own-3
    {11, "TTTTTT", "TTTFFF"},                            // open     / own-3
    {12, "TTTTTT", "TTTTTT"},                            // open     / open
    {13, "TTTTFT", "TTTTFT"},                            // group-or-own both
    {14, "TTTTTT", "TTTTFT"},                            // open     / group-or-own
    {15, "TTTTTT", "TTTTTT"},                            // open     / open
    {16, "TTTTTT", "TTTTTT"}, {17, "TTTTTT", "FFFFFF"},  // open     / closed
    {18, "TTTTTT", "FFFFFF"}, {19, "TTTTTT", "FFFFFF"}, {20, "TTFFFF", "FFFFFF"},  // as 0
    {21, "TTTFFF", "TFFFFF"},                                                      // as 1
    {-1, "TTTTTT", "FFFFFF"},  // negative: reads everything, changes nothing
};

constexpr layout::Field kOwnerAt0{"owner code", 0, 3, layout::Kind::kText};
constexpr layout::Field kOwnerAt3{"owner code", 3, 3, layout::Kind::kText};

// The results for every owner as a T/F string; the owner code sits at offset 3 of a record.
std::string Results(bool change) {
  std::string results;
  for (const std::string& owner : kOwners) {
    std::vector<Byte> record(10, 'r');
    std::copy(owner.begin(), owner.end(), record.begin() + 3);
    results += (change ? MayChange(record, kOwnerAt3) : MayRead(record, kOwnerAt3)) ? 'T' : 'F';
  }
  return results;
}

class AccessRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Session& s = TheSession();
    s.user_id = "ABC";
    s.user_group = 'G';
  }
};

TEST_F(AccessRulesTest, EveryLevelWithOwnerChecksOn) {
  TheSession().owner_checks = 1;
  for (const LevelCase& c : kLevels) {
    TheSession().access_level = c.level;
    EXPECT_EQ(Results(false), c.read) << "may read, level " << c.level;
    EXPECT_EQ(Results(true), c.change) << "may change, level " << c.level;
  }
}

TEST_F(AccessRulesTest, OwnerChecksOffAllowsEverything) {
  TheSession().owner_checks = 0;
  for (const LevelCase& c : kLevels) {
    TheSession().access_level = c.level;
    EXPECT_EQ(Results(false), "TTTTTT") << "level " << c.level;
    EXPECT_EQ(Results(true), "TTTTTT") << "level " << c.level;
  }
}

TEST_F(AccessRulesTest, UserWithoutGroupPassesTheGroupRule) {
  Session& s = TheSession();
  s.owner_checks = 1;
  s.access_level = 2;  // group / unowned
  s.user_group = ' ';
  EXPECT_EQ(Results(false), "TTTTTT");
}

TEST_F(AccessRulesTest, ShortUserIdIsComparedBlankPadded) {
  Session& s = TheSession();
  s.owner_checks = 1;
  s.access_level = 9;  // own-3 both
  s.user_id = "JD";
  std::vector<Byte> record = {'J', 'D', ' ', 'G'};
  EXPECT_TRUE(MayChange(record, kOwnerAt0));
  record[2] = 'X';
  EXPECT_FALSE(MayChange(record, kOwnerAt0));
}

TEST_F(AccessRulesTest, OwnerCodeStartingWithNulCountsAsBlank) {
  Session& s = TheSession();
  s.owner_checks = 1;
  s.access_level = 1;  // unowned changes
  std::vector<Byte> record = {0, 'Q', 'Q', 'Q'};
  EXPECT_TRUE(MayChange(record, kOwnerAt0));
}

}  // namespace
}  // namespace ov::settings
