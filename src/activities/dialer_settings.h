// The dialling settings: what an account rep's code record (P3.DAT, kind "2") holds for the
// dialer, and how the dialer finds the record to use.
//
//   offset  width  field
//   32      10     dial prefix; its first character is the dial mode ("T" tone, "P" pulse)
//   42      20     call type 4 (card call): first part
//   62      20     call type 4: second part
//   82      15     call type 4: part dialled after the number
//   97      15     call type 5: part dialled before the number
//   112     15     call type 6: part dialled before the number

#ifndef OV_ACTIVITIES_DIALER_SETTINGS_H_
#define OV_ACTIVITIES_DIALER_SETTINGS_H_

#include <array>
#include <optional>
#include <string_view>

#include "platform/layout.h"
#include "records/code_record.h"
#include "store/record_manager.h"

namespace ov::activities {

inline constexpr auto kDiallingFields = std::to_array<layout::Field>({
    {"length", 0, 2, layout::Kind::kWord},
    {"key", 2, records::kCodeKeyWidth, layout::Kind::kText},
    {"description", 12, 20, layout::Kind::kText},
    {"dial prefix", 32, 10, layout::Kind::kText},
    {"card first part", 42, 20, layout::Kind::kText},
    {"card second part", 62, 20, layout::Kind::kText},
    {"card after part", 82, 15, layout::Kind::kText},
    {"type 5 part", 97, 15, layout::Kind::kText},
    {"type 6 part", 112, 15, layout::Kind::kText},
});
// The rep's merge fields follow the dialling fields.
static_assert(layout::IsValidLayout(kDiallingFields,
                                    layout::Named(records::kRepCodeFields, "rep name").offset));

// A rep's whole code record, as read; bytes past its envelope count are zero.
constexpr std::size_t kRepRecordSize = 327;
static_assert(layout::IsValidLayout(records::kRepCodeFields, kRepRecordSize));
using RepRecord = std::array<Byte, kRepRecordSize>;

// The code record of account rep `user_code` in the open P3.DAT `p3` or, when there is
// none, that of `owner_code` (both 3 characters). nullopt when neither exists. A read that
// fails otherwise goes to the file-error screen.
std::optional<RepRecord> ReadDiallingSettings(store::Handle p3, std::string_view user_code,
                                              std::string_view owner_code);

}  // namespace ov::activities

#endif  // OV_ACTIVITIES_DIALER_SETTINGS_H_
