#include "settings/access_rules.h"

#include <array>
#include <cassert>
#include <cstring>
#include <string>

#include "session/session.h"
#include "ui/text.h"

namespace ov::settings {

namespace {

using enum AccessRule;

constexpr int kLevels = 20;

// Read and change rule of each level 0-19.
constexpr std::array<AccessRules, kLevels> kRulesByLevel{{
    {kOwn4, kClosed},            // 0
    {kOwn3, kUnowned},           // 1
    {kGroup, kUnowned},          // 2
    {kOpen, kUnowned},           // 3
    {kOwn4, kOwn4},              // 4
    {kOwn3, kOwn4},              // 5
    {kGroup, kOwn4},             // 6
    {kOpen, kOwn4},              // 7
    {kOpen, kOpen},              // 8
    {kOwn3, kOwn3},              // 9
    {kGroup, kOwn3},             // 10
    {kOpen, kOwn3},              // 11
    {kOpen, kOpen},              // 12
    {kGroupOrOwn, kGroupOrOwn},  // 13
    {kOpen, kGroupOrOwn},        // 14
    {kOpen, kOpen},              // 15
    {kOpen, kOpen},              // 16
    {kOpen, kClosed},            // 17
    {kOpen, kClosed},            // 18
    {kOpen, kClosed},            // 19
}};

constexpr std::size_t kOwnerIdWidth = 3;

bool Blank(ConstByteSpan owner, std::size_t width) {
  return ui::IsBlank(reinterpret_cast<const char*>(owner.data()), static_cast<int>(width));
}

// The owner's 3 characters equal the user id (blank-padded to 3).
bool OwnedByUser(ConstByteSpan owner, const Session& s) {
  std::string user = s.user_id.substr(0, kOwnerIdWidth);
  user.resize(kOwnerIdWidth, ' ');
  return std::memcmp(owner.data(), user.data(), kOwnerIdWidth) == 0;
}

bool GroupAllows(ConstByteSpan owner, const Session& s) {
  const auto record_group = static_cast<signed char>(owner[kOwnerIdWidth]);
  return s.user_group == ' ' || record_group <= ' ' ||
         static_cast<char>(record_group) == s.user_group;
}

bool Allows(AccessRule rule, ConstByteSpan owner, const Session& s) {
  switch (rule) {
    case kOpen:
      return true;
    case kClosed:
      return false;
    case kOwn4:
      return Blank(owner, kOwnerCodeWidth) ||
             (OwnedByUser(owner, s) && static_cast<char>(owner[kOwnerIdWidth]) == s.user_group);
    case kOwn3:
      return Blank(owner, kOwnerIdWidth) || OwnedByUser(owner, s);
    case kGroup:
      return GroupAllows(owner, s);
    case kGroupOrOwn:
      return GroupAllows(owner, s) || OwnedByUser(owner, s);
    case kUnowned:
      return Blank(owner, kOwnerIdWidth);
  }
  return false;
}

bool Check(ConstByteSpan record, const layout::Field& owner, bool change) {
  assert(owner.width == kOwnerIdWidth);
  const Session& s = TheSession();
  if (s.owner_checks == 0) return true;
  const AccessRules rules = RulesForLevel(s.access_level);
  return Allows(change ? rules.change : rules.read, Field(record, owner.offset, kOwnerCodeWidth),
                s);
}

}  // namespace

AccessRules RulesForLevel(int access_level) {
  const int level = access_level % kLevels;  // C remainder: negative for a negative level
  if (level < 0) return {kOpen, kClosed};
  return kRulesByLevel[level];
}

bool MayRead(ConstByteSpan record, const layout::Field& owner) {
  return Check(record, owner, false);
}

bool MayChange(ConstByteSpan record, const layout::Field& owner) {
  return Check(record, owner, true);
}

}  // namespace ov::settings
