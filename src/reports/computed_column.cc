/*
 * Checks a column's expression with a small state machine over the last element seen, then works
 * out its value in one pass with a stack that has a level for each open parenthesis. The two share
 * no state: the evaluator reports nothing and passes over what it cannot read, so a text must have
 * passed CheckExpression first. Reference values come from the caller's function, called as each
 * reference is met.
 */
#include "reports/computed_column.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace ov::reports {
namespace {

bool IsOperator(char c) { return c == '+' || c == '-' || c == '*' || c == '/'; }

bool IsNumberChar(char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.'; }

double Combine(double left, char op, double right) {
  switch (op) {
    case '+':
      return left + right;
    case '-':
      return left - right;
    case '*':
      return left * right;
    case '/':
      return right == 0 ? 0 : left / right;
    default:
      return right;  // no operator: the operand becomes the running value
  }
}

}  // namespace

ExpressionError CheckExpression(std::string_view text, int field_count) {
  enum class Last { kStart, kOperand, kOperator, kOpen, kClose } last = Last::kStart;
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ') continue;
    // A number, a reference and a closed parenthesis each leave a finished value, after which only
    // an operator, a ")" or the end may come.
    const bool after_operand = last == Last::kOperand || last == Last::kClose;
    if (c == '[') {
      const std::size_t close = text.find(']', i);
      if (close == std::string_view::npos) return {kMessageOpenBracket, 0};
      const std::string number(text.substr(i + 1, close - i - 1));
      char* end = nullptr;
      const long n = std::strtol(number.c_str(), &end, 10);
      // strtol must have read everything between the brackets, so "[12a]" fails; with a
      // field_count of 40 the highest number accepted is 39.
      if (after_operand || number.empty() || *end != '\0' || n < 1 || n >= field_count) {
        return {kMessageMisplaced, kMisplacedReference};
      }
      i = close;
      last = Last::kOperand;
    } else if (IsNumberChar(c)) {
      if (after_operand) return {kMessageMisplaced, kMisplacedReference};
      while (i + 1 < text.size() && IsNumberChar(text[i + 1])) ++i;
      last = Last::kOperand;
    } else if (IsOperator(c)) {
      // kStart is let through: "-5" is then worked out as 0-5.
      if (last == Last::kOperator || last == Last::kOpen) {
        return {kMessageMisplaced, kMisplacedOperator};
      }
      last = Last::kOperator;
    } else if (c == '(') {
      if (after_operand) return {kMessageMisplaced, kMisplacedOpen};
      ++depth;
      last = Last::kOpen;
    } else if (c == ')') {
      if (depth == 0) return {kMessageUnopenedParenthesis, 0};
      if (!after_operand) return {kMessageMisplaced, kMisplacedClose};
      --depth;
      last = Last::kClose;
    } else {
      return {kMessageMisplaced, kMisplacedReference};
    }
  }
  // Tested before the depth, so "(2+" is reported for its operator and not for its parenthesis.
  if (last == Last::kOperator) return {kMessageMisplaced, kMisplacedOperator};
  if (depth > 0) return {kMessageMisplaced, kMisplacedOpen};
  return {};
}

double EvaluateExpression(std::string_view text, const std::function<double(int)>& field) {
  // One running value and pending operator per open parenthesis.
  struct Level {
    double value = 0;
    char op = 0;
  };
  std::vector<Level> levels(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    Level& level = levels.back();
    if (c == '[') {
      const std::size_t close = text.find(']', i);
      if (close == std::string_view::npos) break;
      const int n = std::atoi(std::string(text.substr(i + 1, close - i - 1)).c_str());
      level.value = Combine(level.value, level.op, field(n));
      level.op = 0;
      i = close;
    } else if (IsNumberChar(c)) {
      std::size_t end = i;
      while (end < text.size() && IsNumberChar(text[end])) ++end;
      level.value =
          Combine(level.value, level.op, std::atof(std::string(text.substr(i, end - i)).c_str()));
      level.op = 0;
      i = end - 1;
    } else if (IsOperator(c)) {
      level.op = c;
    } else if (c == '(') {
      // Growing the vector may move its elements, so `level` must not be used after this.
      levels.emplace_back();
    } else if (c == ')' && levels.size() > 1) {
      // For 2+(3*4) the inner level holds 12 and the outer one 2 with '+' pending, which gives 14.
      // The size test above keeps the first level, which the return reads.
      const double inner = levels.back().value;
      levels.pop_back();
      Level& outer = levels.back();
      outer.value = Combine(outer.value, outer.op, inner);
      outer.op = 0;
    }
  }
  return levels.front().value;
}

}  // namespace ov::reports
