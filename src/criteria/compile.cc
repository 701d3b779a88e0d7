#include "criteria/compile.h"

#include <cctype>

#include "messages/messages.h"
#include "session/session.h"

namespace ov::criteria {
namespace {

constexpr std::size_t kMaxWord = 20;

enum class Seen { kStart, kOperand, kOperator, kOpen, kClose };

bool IsSeparator(Byte b) { return b == ' ' || b == 0 || b == '(' || b == ')'; }

std::string Upper(std::string word) {
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return word;
}

bool IsLetter(const std::string& w) { return w.size() == 1 && w[0] >= 'A' && w[0] <= 'Z'; }
bool IsAnd(const std::string& w) { return w == "AND" || w == "&"; }
bool IsOr(const std::string& w) { return w == "OR" || w == "|"; }

class Compiler {
 public:
  explicit Compiler(std::string* out) : out_(out) { out_->clear(); }

  // A word standing on its own. 0 or the error.
  int Word(const std::string& w) {
    if (w.size() > kMaxWord) return 16;
    if (IsLetter(w)) {
      if (seen_ != Seen::kStart && seen_ != Seen::kOperator && seen_ != Seen::kOpen) return 6;
      return Operand(w);
    }
    const bool after_operand = seen_ == Seen::kOperand || seen_ == Seen::kClose;
    if (w.size() == 1) {
      if (w != "&" && w != "|") return 5;
      if (!after_operand) return 4;
      return Operator(w);
    }
    if (w == "AND" || w == "OR") {
      if (!after_operand) return w == "AND" ? 1 : 2;
      return Operator(w);
    }
    return 3;
  }

  // "(" with the word glued to its left (empty when none).
  int Open(const std::string& glued) {
    if (!glued.empty()) {
      if (glued.size() > kMaxWord) return 16;
      const bool after_operand = seen_ == Seen::kOperand || seen_ == Seen::kClose;
      if (IsLetter(glued)) return 11;
      if (!IsAnd(glued) && !IsOr(glued)) return 15;
      if (!after_operand) return glued == "AND" ? 12 : glued == "OR" ? 13 : 14;
      Operator(glued);
    }
    out_->push_back(static_cast<char>(kOpen));
    ++depth_;
    seen_ = Seen::kOpen;
    return 0;
  }

  // ")" with the word glued to its left (empty when none).
  int Close(const std::string& glued) {
    if (depth_ == 0) return 7;
    if (!glued.empty()) {
      if (glued.size() > 1) return glued.size() > kMaxWord ? 16 : 8;
      if (!IsLetter(glued)) {
        if (const int e = Word(glued); e != 0) return e;
      } else {
        if (seen_ != Seen::kOperator && seen_ != Seen::kOpen) return 9;
        Operand(glued);
      }
    }
    if (seen_ != Seen::kOperand && seen_ != Seen::kClose) return 10;
    out_->push_back(static_cast<char>(kClose));
    --depth_;
    seen_ = Seen::kClose;
    return 0;
  }

  int End() {
    if (depth_ != 0) return 17;
    out_->push_back(static_cast<char>(kEnd));
    return 0;
  }

 private:
  int Operand(const std::string& w) {
    out_->push_back(static_cast<char>(w[0] - 'A'));
    seen_ = Seen::kOperand;
    return 0;
  }
  int Operator(const std::string& w) {
    out_->push_back(static_cast<char>(IsAnd(w) ? kAnd : kOr));
    seen_ = Seen::kOperator;
    return 0;
  }

  std::string* out_;
  Seen seen_ = Seen::kStart;
  int depth_ = 0;
};

}  // namespace

CompileError CompileExpression(ConstByteSpan text, std::string* compiled) {
  Compiler compiler(compiled);
  CompileError error;
  std::size_t i = 0;
  while (i <= text.size()) {
    const std::size_t start = i;
    while (i < text.size() && !IsSeparator(text[i])) ++i;
    const std::string word = Upper(std::string(text.begin() + start, text.begin() + i));
    int e = 0;
    std::size_t at = start;
    if (i == text.size()) {
      if (!word.empty()) e = compiler.Word(word);
      if (e == 0) {
        e = compiler.End();
        at = i;
      }
      if (e != 0) return {e, word, at};
      break;
    }
    const Byte separator = text[i];
    if (separator == '(') {
      e = compiler.Open(word);
      if (word.empty()) at = i;
    } else if (separator == ')') {
      e = compiler.Close(word);
      if (word.empty()) at = i;
    } else if (!word.empty()) {
      e = compiler.Word(word);
    }
    if (e != 0) return {e, word.empty() ? std::string(1, static_cast<char>(separator)) : word, at};
    ++i;
  }
  return error;
}

void ShowCompileError(const CompileError& error, ConstByteSpan text) {
  std::string from;
  for (std::size_t k = error.at; k < text.size() && from.size() < 10; ++k) {
    from.push_back(text[k] == 0 ? ' ' : static_cast<char>(text[k]));
  }
  (void)messages::Ask(kMessageCriteriaError, {error.number, error.word, from});
}

bool CompileCriteria(ConstByteSpan text, std::string* compiled) {
  const CompileError error = CompileExpression(text, compiled);
  if (error.number == 0) return true;
  ShowCompileError(error, text);
  return false;
}

}  // namespace ov::criteria
