// FormRecord, a form of PARM.SYS (key "F" + 6-character name): the paper letters, reports
// and the company report are printed on.
//
//   offset  width  field
//   0       2      record envelope (48)
//   2       7      key "F%6.6s"
//   9       30     description
//   40      2      labels across (1 to 4)
//   42      2      lines per page
//   44      2      width in characters
//   46      1      'N' single sheets (each sheet waits for the user on a printer port)
//   47      1      'Y' the form must always be aligned

#ifndef OV_RECORDS_FORM_RECORD_H_
#define OV_RECORDS_FORM_RECORD_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/layout.h"

namespace ov::records {

constexpr std::size_t kFormRecordSize = 48;
constexpr char kFormKind = 'F';

inline constexpr auto kFormFields = std::to_array<layout::Field>({
    {"length", 0, 2, layout::Kind::kWord},
    {"key", 2, 7, layout::Kind::kText},
    {"description", 9, 30, layout::Kind::kText},
    {"labels across", 40, 2, layout::Kind::kWord},
    {"lines per page", 42, 2, layout::Kind::kWord},
    {"width", 44, 2, layout::Kind::kWord},
    {"continuous", 46, 1, layout::Kind::kByte},
    {"always align", 47, 1, layout::Kind::kByte},
});
static_assert(layout::IsValidLayout(kFormFields, kFormRecordSize));

consteval const layout::Field& FormField(std::string_view name) {
  return layout::Named(kFormFields, name);
}

// "F" + the form name cut or blank-padded to 6.
std::string FormKey(std::string_view name);

}  // namespace ov::records

#endif  // OV_RECORDS_FORM_RECORD_H_
