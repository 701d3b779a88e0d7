// Where a CONTACT task step starts its browse: the find values of the step's detail record.
//
//   offset  width  field
//   0       2      record envelope: bytes in the record
//   2       12     key: task id and step number
//   14      1      key digit: "0" plus the number of the key of P1.DAT to browse by
//   15      1      condition: "3" begins with; any other, from the value on
//   16      80     the value, ended by a 0xFF byte or blank-padded

#ifndef OV_CONTACTS_STEP_FIND_VALUES_H_
#define OV_CONTACTS_STEP_FIND_VALUES_H_

#include <array>

#include "find/browse_state.h"
#include "platform/layout.h"

namespace ov::contacts {

inline constexpr auto kStepFindFields = std::to_array<layout::Field>({
    {"length", 0, 2, layout::Kind::kWord},
    {"key", 2, 12, layout::Kind::kText},
    {"key digit", 14, 1, layout::Kind::kByte},
    {"condition", 15, 1, layout::Kind::kByte},
    {"value", 16, 80, layout::Kind::kText},
});
static_assert(layout::IsValidLayout(kStepFindFields, 96));

// The browse a step detail record asks for, into *browse: along the key of its key digit,
// either only the contacts whose key begins with the value ("PM"), or every contact from
// where the value would stand on. False, with *browse as it was, when `detail` holds no find
// values: it is empty or too short, or its key digit names no key of the session's key table.
bool StepFindValues(ConstByteSpan detail, find::BrowseState* browse);

// The key the browse starts on without step values: the key of the last find in the session
// (find_screen.h), or the last name key (2) when there was none or it names no key of the key
// table.
int LastFindKey();

}  // namespace ov::contacts

#endif  // OV_CONTACTS_STEP_FIND_VALUES_H_
