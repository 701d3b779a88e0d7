// The parts of an activity and a contact the activity functions read and write. They work on
// the open files of records::DatabaseFiles: p1, p3 and p4.

#ifndef OV_ACTIVITIES_ACTIVITY_FILES_H_
#define OV_ACTIVITIES_ACTIVITY_FILES_H_

#include <string>
#include <string_view>

#include "platform/layout.h"
#include "records/activity_record.h"
#include "records/contact_record.h"
#include "records/database_files.h"
#include "store/record_manager.h"

namespace ov::activities {

// Bytes of key 0 of P4.DAT: contact number, activity date, sequence character.
constexpr std::size_t kActivityKeyWidth =
    records::activity::kSequence.End() - records::activity::kContactNumber.offset;
static_assert(kActivityKeyWidth == 19);
// The first sequence character of a contact's activities on a date.
constexpr char kFirstSequence = 'A';

// The follow-up of an activity: its follow-up date and code together, as the contact's next
// follow-up (its follow-up date and code) holds it.
constexpr std::size_t kFollowUpWidth =
    records::activity::kFollowUpCode.End() - records::activity::kFollowUpDate.offset;
static_assert(records::contact::kFollowUpCode.End() - records::contact::kFollowUpDate.offset ==
              kFollowUpWidth);

// The activity code of private activities.
inline constexpr char kPrivateCode[] = "PRI";

// Bytes 2..20 of an activity: its key.
inline std::string ActivityKey(ConstByteSpan activity) {
  return std::string(
      reinterpret_cast<const char*>(activity.data()) + records::activity::kContactNumber.offset,
      kActivityKeyWidth);
}

// True when every byte of the span is a blank, a NUL or another control character.
inline bool IsEmptyText(ConstByteSpan bytes) {
  for (Byte b : bytes) {
    if (b > ' ') return false;
  }
  return true;
}

}  // namespace ov::activities

#endif  // OV_ACTIVITIES_ACTIVITY_FILES_H_
