#include "find/match.h"

#include <algorithm>
#include <cctype>

namespace ov::find {
namespace {

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

// `text` upper-cased, cut or blank-padded to `width`.
std::string Fitted(std::string_view text, std::size_t width) {
  std::string fitted = Upper(text.substr(0, std::min(text.size(), width)));
  fitted.resize(width, ' ');
  return fitted;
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

Verdict MatchVerdict(Condition condition, std::string_view value, std::string_view field,
                     int width) {
  const std::string criterion = Upper(TrimRight(value));
  const std::size_t field_width = static_cast<std::size_t>(std::max(width, 0));
  if (condition == Condition::kPM) {
    return Fitted(field, criterion.size()) == criterion ? Verdict::kMatch : Verdict::kEnd;
  }
  const std::string mine = Fitted(field, field_width);
  if (condition == Condition::kSF || condition == Condition::kNF) {
    const bool contains = mine.find(criterion) != std::string::npos;
    return contains == (condition == Condition::kSF) ? Verdict::kMatch : Verdict::kSkip;
  }
  const int order = mine.compare(Fitted(criterion, field_width));
  bool pass = false;
  switch (condition) {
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
