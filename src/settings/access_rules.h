// The record access rules: whether the user may read or change a record, decided by the
// user's access level (modulo 20), user id and group and the record's owner code: the
// 3-character user id of the owner followed by 1 group character (records::contact::kOwnerCode
// and records::company::kOwnerCode, each followed by its owner group). With owner checks off
// both tests always allow.

#ifndef OV_SETTINGS_ACCESS_RULES_H_
#define OV_SETTINGS_ACCESS_RULES_H_

#include <cstddef>

#include "platform/coding.h"
#include "platform/layout.h"

namespace ov::settings {

constexpr std::size_t kOwnerCodeWidth = 4;  // user id (3) + group (1)

enum class AccessRule {
  kOpen,        // allowed
  kClosed,      // not allowed
  kOwn4,        // the 4 owner characters are blank, or the user id followed by the user group
  kOwn3,        // the 3-character owner is blank, or the user id
  kGroup,       // the user has no group, the record's group is 32 or less as a signed byte,
                // or the two groups are equal
  kGroupOrOwn,  // kGroup, or the 3-character owner is the user id
  kUnowned,     // the 3-character owner is blank
};

struct AccessRules {
  AccessRule read;
  AccessRule change;
};

// The rules of an access level L = access_level % 20 (the C remainder); a negative L reads
// everything and changes nothing.
AccessRules RulesForLevel(int access_level);

// The two tests over the session's owner checks, access level, user id and group.
// `owner` is the record's 3-character owner code field; its group character follows it.
// REQUIRES: owner.width == 3; owner.offset + kOwnerCodeWidth <= record.size().
bool MayRead(ConstByteSpan record, const layout::Field& owner);
bool MayChange(ConstByteSpan record, const layout::Field& owner);

}  // namespace ov::settings

#endif  // OV_SETTINGS_ACCESS_RULES_H_
