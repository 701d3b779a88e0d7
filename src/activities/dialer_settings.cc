/*
 * Reads a rep's code record by key, trying the user's code before the owner's; the first read with
 * status 0 wins.
 */
#include "activities/dialer_settings.h"

namespace ov::activities {

std::optional<RepRecord> ReadDiallingSettings(store::Handle p3, std::string_view user_code,
                                              std::string_view owner_code) {
  for (std::string_view code : {user_code, owner_code}) {
    // Zeroed for each code, so a failed first read leaves nothing behind.
    RepRecord record{};
    const store::Status status = store::ReportFileError(
        "read dialling settings", p3,
        store::ReadRecord(p3, records::CodeKey(records::kAccountReps, code), record));
    if (status == 0) return record;
  }
  return std::nullopt;
}

}  // namespace ov::activities
