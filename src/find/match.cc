#include "find/match.h"

#include <algorithm>
#include <cctype>

namespace ov::find {
namespace {

char UpperChar(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperChar(c);
  return upper;
}

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

// Character `at` of `text` upper-cased and blank-padded to any width.
char FittedAt(std::string_view text, std::size_t at) {
  return at < text.size() ? UpperChar(text[at]) : ' ';
}

}  // namespace

std::string StartKey(Condition condition, std::string_view value) {
  std::string key = Upper(TrimRight(value));
  switch (condition) {
    case Condition::kNE:
    case Condition::kLT:
    case Condition::kLE:
    case Condition::kNF:
    case Condition::kSF:
      return "";
    case Condition::kGE:
      if (!key.empty()) key.back() = static_cast<char>(key.back() - 1);
      return key + '\xff';
    case Condition::kGT:
      return key + '\xff';
    case Condition::kPM:
    case Condition::kEQ:
      return key;
  }
  return key;
}

BrowseState KeyBrowse(const FindKey& key, Condition condition, std::string_view value, bool coded) {
  BrowseState state;
  state.kind = kBrowseKey;
  state.condition = condition;
  state.value = Upper(TrimRight(value)).substr(0, kValueWidth);
  state.key_number = key.key_number;
  state.width = key.width;
  state.coded = coded;
  state.field_offset = key.field_offset;
  state.start_key = key.field_offset >= 0 ? "" : StartKey(condition, state.value);
  return state;
}

BrowseMatcher::BrowseMatcher(Condition condition, std::string_view value, int width)
    : condition_(condition),
      criterion_(Upper(TrimRight(value))),
      width_(static_cast<std::size_t>(std::max(width, 0))) {}

bool BrowseMatcher::HoldsAt(std::string_view field, std::size_t at) const {
  for (std::size_t i = 0; i < criterion_.size(); ++i) {
    if (FittedAt(field, at + i) != criterion_[i]) return false;
  }
  return true;
}

int BrowseMatcher::Order(std::string_view field) const {
  for (std::size_t i = 0; i < width_; ++i) {
    const auto mine = static_cast<unsigned char>(FittedAt(field, i));
    const auto theirs = static_cast<unsigned char>(i < criterion_.size() ? criterion_[i] : ' ');
    if (mine != theirs) return mine < theirs ? -1 : 1;
  }
  return 0;
}

Verdict BrowseMatcher::Test(std::string_view field) const {
  if (condition_ == Condition::kPM) return HoldsAt(field, 0) ? Verdict::kMatch : Verdict::kEnd;
  if (condition_ == Condition::kSF || condition_ == Condition::kNF) {
    bool contains = criterion_.empty();
    for (std::size_t at = 0; !contains && at + criterion_.size() <= width_; ++at) {
      contains = HoldsAt(field, at);
    }
    return contains == (condition_ == Condition::kSF) ? Verdict::kMatch : Verdict::kSkip;
  }
  const int order = Order(field);
  bool pass = false;
  switch (condition_) {
    case Condition::kEQ:
      pass = order == 0;
      break;
    case Condition::kNE:
      return order != 0 ? Verdict::kMatch : Verdict::kSkip;
    case Condition::kLT:
      pass = order < 0;
      break;
    case Condition::kLE:
      pass = order <= 0;
      break;
    case Condition::kGT:
      if (order == 0) return Verdict::kSkip;
      pass = order > 0;
      break;
    case Condition::kGE:
      pass = order >= 0;
      break;
    default:
      break;
  }
  return pass ? Verdict::kMatch : Verdict::kEnd;
}

}  // namespace ov::find
