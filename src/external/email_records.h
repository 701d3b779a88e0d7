// The records of EMAIL.SYS (key 8 characters): the e-mail form and the recipients.
//
// E-mail form (key "********", 260 bytes): the defaults offered for the next e-mail.
//   0 envelope, 2 key (8), 10 ten recipient ids of 7, 80 subject (60), 140 four message
//   lines of 30
// Recipient (key "U" + id): 0 envelope, 2 'U', 3 id (7), 10 name (30), 40 address (38),
//   78 'Y' for a group, 79 twenty member ids of 7 (a member may be a group itself)

#ifndef OV_EXTERNAL_EMAIL_RECORDS_H_
#define OV_EXTERNAL_EMAIL_RECORDS_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/layout.h"

namespace ov::external {

inline constexpr char kEmailFileName[] = "EMAIL.SYS";
inline constexpr char kEmailFormKey[] = "********";

constexpr std::size_t kEmailFormSize = 260;
constexpr int kFormRecipients = 10;
constexpr int kMessageLines = 4;

// clang-format off
inline constexpr layout::Field kEmailFormFields[] = {
    {"envelope", 0, 2, layout::Kind::kWord},
    {"key", 2, 8, layout::Kind::kText},
    {"recipients", 10, 7, layout::Kind::kText, kFormRecipients},
    {"subject", 80, 60, layout::Kind::kText},
    {"lines", 140, 30, layout::Kind::kText, kMessageLines},
};
// clang-format on
static_assert(layout::IsValidLayout(kEmailFormFields, kEmailFormSize));
static_assert(layout::Named(kEmailFormFields, "lines").End() == kEmailFormSize);

constexpr std::size_t kRecipientSize = 219;
constexpr int kGroupMembers = 20;

// clang-format off
inline constexpr layout::Field kRecipientFields[] = {
    {"envelope", 0, 2, layout::Kind::kWord},
    {"key", 2, 8, layout::Kind::kText},
    {"name", 10, 30, layout::Kind::kText},
    {"address", 40, 38, layout::Kind::kText},
    {"group", 78, 1, layout::Kind::kByte},
    {"members", 79, 7, layout::Kind::kText, kGroupMembers},
};
// clang-format on
static_assert(layout::IsValidLayout(kRecipientFields, kRecipientSize));
static_assert(layout::Named(kRecipientFields, "members").End() == kRecipientSize);

consteval const layout::Field& EmailFormField(std::string_view name) {
  return layout::Named(kEmailFormFields, name);
}
consteval const layout::Field& RecipientField(std::string_view name) {
  return layout::Named(kRecipientFields, name);
}

// "U%-7.7s": the key of a recipient's record.
std::string RecipientKey(std::string_view id);

}  // namespace ov::external

#endif  // OV_EXTERNAL_EMAIL_RECORDS_H_
