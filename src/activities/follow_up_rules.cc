#include "activities/follow_up_rules.h"

#include <cassert>

#include "activities/activity_files.h"

namespace ov::activities {
namespace {

// The start value of the rules that look for the smallest date, and the value that means
// nothing was found.
constexpr char kNone[] = "99999999999";
static_assert(sizeof kNone - 1 == kFollowUpWidth);

std::string FollowUpOf(ConstByteSpan activity) {
  return std::string(
      reinterpret_cast<const char*>(activity.data()) + records::activity::kFollowUpDate.offset,
      kFollowUpWidth);
}

}  // namespace

FollowUpChoice::FollowUpChoice(int rule, std::string_view today)
    : rule_(rule),
      today_(today),
      choice_(rule == kRuleEarliest || rule == kRuleLastRead ? kNone : "") {
  assert(today.size() == 8);
}

bool FollowUpChoice::Takes(const std::string& date) const {
  const std::string chosen = choice_.substr(0, 8);
  switch (rule_) {
    case kRuleOnOrAfterToday:
      return date >= today_ && (choice_.empty() || date < chosen);
    case kRuleLatest:
      return choice_.empty() || date > chosen;
    case kRuleEarliest:
      return date < chosen;
    default:
      return date > today_ && (choice_.empty() || date < chosen);
  }
}

void FollowUpChoice::Add(ConstByteSpan activity) {
  const std::string date = layout::GetText(activity, records::activity::kActivityDate);
  if (date == today_) dated_today_ = true;
  if (rule_ == kRuleLastRead) {
    choice_ = FollowUpOf(activity);
    return;
  }
  if (rule_ == kRuleLastSaved) return;
  // Only open follow-ups count: a follow-up date and no completion date.
  if (IsEmptyText(layout::Bytes(activity, records::activity::kFollowUpDate)) ||
      !IsEmptyText(layout::Bytes(activity, records::activity::kCompletedOn))) {
    return;
  }
  if (rule_ == kRuleDatedToday) {
    if (date == today_) choice_ = FollowUpOf(activity);
    return;
  }
  if (Takes(layout::GetText(activity, records::activity::kFollowUpDate)))
    choice_ = FollowUpOf(activity);
}

std::optional<std::string> FollowUpChoice::Result() const {
  if (rule_ == kRuleLastSaved) return std::nullopt;
  if (rule_ == kRuleIfActiveToday && !dated_today_) return std::nullopt;
  // Nothing chosen is stored as the empty follow-up: blanks, as every empty date is kept.
  if (choice_.empty() || choice_ == kNone) return std::string(kFollowUpWidth, ' ');
  std::string result = choice_;
  for (char& c : result) {
    if (static_cast<unsigned char>(c) < ' ') c = ' ';
  }
  return result;
}

}  // namespace ov::activities
