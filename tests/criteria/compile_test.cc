// Compiling and evaluating criteria expressions: the compiled form, every error a user can
// make, and how the evaluation groups.

#include "criteria/compile.h"

#include <gtest/gtest.h>

#include <string>

#include "criteria/evaluate.h"

namespace ov::criteria {
namespace {

// The compiled form as text: letters for indices, the other bytes as they are; or "error N
// at WORD" when it does not compile.
std::string Compiled(const std::string& text) {
  std::string padded = text;
  padded.resize(kExpressionWidth, ' ');
  std::string out;
  const CompileError e = CompileExpression(
      ConstByteSpan(reinterpret_cast<const Byte*>(padded.data()), padded.size()), &out);
  if (e.number != 0) return "error " + std::to_string(e.number) + " at " + e.word;
  std::string shown;
  for (const char c : out) shown.push_back(c < kConditions ? static_cast<char>('A' + c) : c);
  return shown;
}

TEST(CompileTest, CompiledFormsAndErrors) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"A", "A$"},
      {"A AND (B OR C)", "A&+B|C-$"},
      {"a and b or c", "A&B|C$"},
      {"A & B | C", "A&B|C$"},
      {"A AND", "A&$"},  // a pending operator is allowed
      {"(A)", "+A-$"},
      {"A AND(B)", "A&+B-$"},
      {"((A OR B) AND C)", "++A|B-&C-$"},
      {"", "$"},
      {"AND A", "error 1 at AND"},
      {"OR A", "error 2 at OR"},
      {"A XOR B", "error 3 at XOR"},
      {"& A", "error 4 at &"},
      {"A AND 1", "error 5 at 1"},
      {"A B", "error 6 at B"},
      {"A)", "error 7 at A"},
      {"((A OR B)C)", "error 9 at C"},
      {"(AB)", "error 8 at AB"},
      {"(A AND )", "error 10 at )"},
      {"A(B)", "error 11 at A"},
      {"(AND(B)", "error 12 at AND"},
      {"(OR(B)", "error 13 at OR"},
      {"(&(B)", "error 14 at &"},
      {"A NOT(B)", "error 15 at NOT"},
      {"A AND ABCDEFGHIJKLMNOPQRSTU", "error 16 at ABCDEFGHIJKLMNOPQRSTU"},
      {"A AND ABCDEFGHIJKLMNOPQRST", "error 3 at ABCDEFGHIJKLMNOPQRST"},
      {"(A", "error 17 at "},
  };
  for (const auto& c : cases) EXPECT_EQ(Compiled(c.text), c.expected) << c.text;
}

TEST(CompileTest, TextEndsAtZeroBytesToo) {
  std::string text = "A OR B";
  text.resize(kExpressionWidth, '\0');
  std::string out;
  const CompileError e = CompileExpression(
      ConstByteSpan(reinterpret_cast<const Byte*>(text.data()), text.size()), &out);
  EXPECT_EQ(e.number, 0);
  EXPECT_EQ(out, std::string("\x00|\x01$", 4));
}

// The result of an expression where the letters in `truths` are true.
bool Result(const std::string& expression, const std::string& truths) {
  std::string padded = expression;
  padded.resize(kExpressionWidth, ' ');
  std::string compiled;
  EXPECT_EQ(
      CompileExpression(ConstByteSpan(reinterpret_cast<const Byte*>(padded.data()), padded.size()),
                        &compiled)
          .number,
      0);
  Results results{};
  for (const char c : truths) results[c - 'A'] = true;
  return Evaluate(compiled, results);
}

TEST(EvaluateTest, LeftToRightWithParenthesesGrouping) {
  const struct {
    const char* expression;
    const char* truths;
    bool expected;
  } cases[] = {
      // A AND B OR C is (A and B) or C.
      {"A AND B OR C", "C", true},
      {"A AND B OR C", "A", false},
      // A OR B AND C is (A or B) and C.
      {"A OR B AND C", "A", false},
      {"A OR B AND C", "AC", true},
      {"A OR (B AND C)", "A", true},
      {"A AND", "A", true},  // the pending operator has no effect
      {"A AND", "", false},
      {"(A OR B) AND (C OR D)", "BD", true},
      {"(A OR B) AND (C OR D)", "AB", false},
      {"A AND ((B OR C) AND D)", "ACD", true},
      {"Z", "Z", true},
      {"", "A", false},  // no expression selects nothing
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Result(c.expression, c.truths), c.expected) << c.expression << " / " << c.truths;
  }
}

}  // namespace
}  // namespace ov::criteria
