/*
 * Tests expressions of computed columns in two steps: CheckExpression reports a misplaced element
 * and its kind, and EvaluateExpression computes a value with fields supplied by a callback.
 * Neither needs a file.
 */
#include "reports/computed_column.h"

#include <gtest/gtest.h>

#include <map>

namespace ov::reports {
namespace {

TEST(ComputedColumnTest, ChecksEachMisplacedElement) {
  struct Case {
    const char* expression;
    ExpressionError error;
  };
  // An empty error means that the expression is accepted. A divisor that comes to zero, as in [57]
  // - [57], passes here, because the check looks at form and not at values.
  const Case cases[] = {
      {"[55]*[56]/100", {}},
      {"-5 + (2*[55])", {}},
      {"([55] + 1) / ([57] - [57])", {}},
      {"[55", {kMessageOpenBracket, 0}},
      {"[55][56]", {kMessageMisplaced, kMisplacedReference}},
      {"2 3", {kMessageMisplaced, kMisplacedReference}},
      {"[0]+1", {kMessageMisplaced, kMisplacedReference}},
      {"[900]", {kMessageMisplaced, kMisplacedReference}},
      {"[55]x", {kMessageMisplaced, kMisplacedReference}},
      {"[55]+*2", {kMessageMisplaced, kMisplacedOperator}},
      {"[55]+", {kMessageMisplaced, kMisplacedOperator}},
      {"(*2)", {kMessageMisplaced, kMisplacedOperator}},
      {"(2+)", {kMessageMisplaced, kMisplacedClose}},
      {"()", {kMessageMisplaced, kMisplacedClose}},
      {"2(3)", {kMessageMisplaced, kMisplacedOpen}},
      {"(2+3", {kMessageMisplaced, kMisplacedOpen}},
      {"2+3)", {kMessageUnopenedParenthesis, 0}},
  };
  for (const Case& c : cases) {
    const ExpressionError e = CheckExpression(c.expression, 70);
    EXPECT_EQ(e.message, c.error.message) << c.expression;
    EXPECT_EQ(e.element, c.error.element) << c.expression;
  }
}

// No operator binds tighter than another: 2+3*4 is (2+3)*4 = 20, and [55]*[56]/100 is 1200 * 25 /
// 100 = 300.
TEST(ComputedColumnTest, EvaluatesLeftToRightAndDividingByZeroGivesZero) {
  const std::map<int, double> fields = {{55, 1200}, {56, 25}, {57, 0}};
  // Looking up a field that is not in the map throws, so a wrongly read field number fails the
  // test.
  const auto field = [&](int n) { return fields.at(n); };
  const std::pair<const char*, double> cases[] = {
      {"2+3*4", 20},    {"2+(3*4)", 14}, {"[55]*[56]/100", 300}, {"-5+2", -3},
      {"[55]/[57]", 0}, {"[55]/0", 0},   {"[55]/([57]*3)", 0},   {"1.5*(2+(3*2))", 12},
  };
  for (const auto& [expression, value] : cases) {
    EXPECT_DOUBLE_EQ(EvaluateExpression(expression, field), value) << expression;
  }
}

}  // namespace
}  // namespace ov::reports
