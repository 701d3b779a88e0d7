#include "find/match.h"

#include <gtest/gtest.h>

namespace ov::find {
namespace {

TEST(StartKeyTest, EachConditionStartsWhereItsFirstMatchCanBe) {
  const struct {
    Condition condition;
    const char* value;
    std::string key;
  } cases[] = {
      {Condition::kPM, "smi  ", "SMI"},       {Condition::kEQ, "Smith", "SMITH"},
      {Condition::kGT, "smith", "SMITH\xff"}, {Condition::kGE, "smith", "SMITG\xff"},
      {Condition::kNE, "smith", ""},          {Condition::kLT, "smith", ""},
      {Condition::kLE, "smith", ""},          {Condition::kNF, "smith", ""},
      {Condition::kSF, "smith", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StartKey(c.condition, c.value), c.key) << CodeOf(c.condition);
  }
}

TEST(MatchTest, EachConditionMatchesSkipsOrEnds) {
  constexpr Verdict M = Verdict::kMatch, S = Verdict::kSkip, E = Verdict::kEnd;
  const struct {
    const char* code;
    const char* value;
    const char* field;
    Verdict verdict;
  } cases[] = {
      // PM compares over the value's length, without regard to case.
      {"PM", "bak", "Baker", M},
      {"PM", "BAK", "Bakerson", M},
      {"PM", "bak", "Carter", E},
      {"PM", "baker", "Bak", E},
      // The others compare over the field width (8 here).
      {"EQ", "baker", "BAKER", M},
      {"EQ", "bak", "Baker", E},
      {"NE", "baker", "Baker", S},
      {"NE", "baker", "Carter", M},
      {"GT", "baker", "Baker", S},
      {"GT", "baker", "Bakers", M},
      {"GT", "baker", "Anders", E},
      {"GE", "baker", "Baker", M},
      {"GE", "baker", "Anders", E},
      {"LT", "baker", "Anders", M},
      {"LT", "baker", "Baker", E},
      {"LE", "baker", "Baker", M},
      {"LE", "baker", "Carter", E},
      // SF and NF look anywhere in the field; failing records are skipped.
      {"SF", "son", "Dawson", M},
      {"SF", "son", "Baker", S},
      {"SF", "", "Baker", M},
      {"NF", "son", "Baker", M},
      {"NF", "son", "ANDERSON", S},
      {"SF", "SoN", "dawson", M},
      {"NF", "", "Baker", S},
      // Only the field width counts: "Dawsonian" holds "son" only past it.
      {"SF", "ian", "Dawsonian", S},
      {"SF", "dawsonia", "Dawsonian", M},
      {"SF", "dawsonian", "Dawsonian", S},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BrowseMatcher(ConditionOf(c.code), c.value, 8).Test(c.field), c.verdict)
        << c.code << " " << c.value << " on " << c.field;
  }
}

TEST(MatchTest, ConditionCodesReadInEitherCase) {
  EXPECT_EQ(ConditionOf("sf"), Condition::kSF);
  EXPECT_EQ(ConditionOf("Gt"), Condition::kGT);
  EXPECT_EQ(ConditionOf("??"), Condition::kPM);
}

}  // namespace
}  // namespace ov::find
