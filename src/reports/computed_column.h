// Computed columns T1 to T9 of a report: an expression of numbers, field references in
// square brackets, the operators + - * / and parentheses, worked out for each contact.
//
// Evaluation runs strictly from left to right, without precedence: the running value starts
// at 0 and each number, field value or parenthesised part is combined with it by the operator
// written before it (an operand with no operator before it becomes the running value), so
// 2+3*4 is 20 and 2+(3*4) is 14. A parenthesised part starts again from 0. Dividing by 0,
// whether a number, a field or a parenthesised part, gives 0.

#ifndef OV_REPORTS_COMPUTED_COLUMN_H_
#define OV_REPORTS_COMPUTED_COLUMN_H_

#include <functional>
#include <string_view>

namespace ov::reports {

constexpr int kMessageOpenBracket = 243;
constexpr int kMessageMisplaced = 244;
constexpr int kMessageUnopenedParenthesis = 248;

// Kinds of misplaced element message 244 names.
constexpr int kMisplacedReference = 1;
constexpr int kMisplacedOperator = 2;
constexpr int kMisplacedClose = 4;
constexpr int kMisplacedOpen = 5;

struct ExpressionError {
  int message = 0;  // 0 when the expression is sound; else 243, 244 or 248
  int element = 0;  // with 244: which kind of element is misplaced
};

// Checks an expression. Blanks are ignored. An operand (a number or a reference) must not
// follow another operand or a ")"; an operator must not follow an operator or "(" unless it
// is the expression's first element (it then applies to the starting 0) or end it; ")"
// must follow an operand; "(" must not follow an operand; every "(" must be closed. Any
// other character is a misplaced reference. `field_count` bounds the reference numbers
// (1 to field_count - 1); a bad number is a misplaced reference.
ExpressionError CheckExpression(std::string_view expression, int field_count);

// The value of a checked expression; `field` gives a reference's value.
double EvaluateExpression(std::string_view expression, const std::function<double(int)>& field);

}  // namespace ov::reports

#endif  // OV_REPORTS_COMPUTED_COLUMN_H_
