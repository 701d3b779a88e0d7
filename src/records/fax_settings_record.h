// The fax settings of PARM.SYS (key "*FAX   "): the command lines that send a fax and the
// printer definition faxes are printed with.
//
//   offset  width   field
//   0       2       record envelope (320)
//   2       7       key "*FAX   "
//   14      6 x 50  command lines 1 to 6
//   314     6       printer id

#ifndef OV_RECORDS_FAX_SETTINGS_RECORD_H_
#define OV_RECORDS_FAX_SETTINGS_RECORD_H_

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/layout.h"

namespace ov::records {

constexpr std::size_t kFaxSettingsSize = 320;
constexpr int kFaxCommandLines = 6;
inline constexpr char kFaxSettingsKey[] = "*FAX   ";

inline constexpr auto kFaxSettingsFields = std::to_array<layout::Field>({
    {"length", 0, 2, layout::Kind::kWord},
    {"key", 2, 7, layout::Kind::kText},
    {"commands", 14, 50, layout::Kind::kText, kFaxCommandLines},
    {"printer", 314, 6, layout::Kind::kText},
});
static_assert(layout::IsValidLayout(kFaxSettingsFields, kFaxSettingsSize));

consteval const layout::Field& FaxField(std::string_view name) {
  return layout::Named(kFaxSettingsFields, name);
}

}  // namespace ov::records

#endif  // OV_RECORDS_FAX_SETTINGS_RECORD_H_
