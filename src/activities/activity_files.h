// The open files the activity functions work on, and the parts of an activity and a contact
// they read and write.

#ifndef OV_ACTIVITIES_ACTIVITY_FILES_H_
#define OV_ACTIVITIES_ACTIVITY_FILES_H_

#include <string>
#include <string_view>

#include "platform/layout.h"
#include "records/activity_record.h"
#include "records/contact_record.h"
#include "store/record_manager.h"

namespace ov::activities {

// Handles of files the caller opened and closes again.
struct ActivityFiles {
  store::Handle contacts = 0;    // P1.DAT
  store::Handle codes = 0;       // P3.DAT
  store::Handle activities = 0;  // P4.DAT
};

// Bytes of key 0 of P4.DAT: contact number, activity date, sequence character.
constexpr std::size_t kActivityKeyWidth = 19;
constexpr std::size_t kSequenceOffset = 20;
// The first sequence character of a contact's activities on a date.
constexpr char kFirstSequence = 'A';

inline constexpr const layout::Field& kActivityContact =
    layout::Named(records::kActivityFields, "contact number");
inline constexpr const layout::Field& kActivityDate =
    layout::Named(records::kActivityFields, "activity date");
inline constexpr const layout::Field& kActivityCode =
    layout::Named(records::kActivityFields, "activity code");
inline constexpr const layout::Field& kFollowUpDate =
    layout::Named(records::kActivityFields, "follow-up date");
inline constexpr const layout::Field& kFollowUpCode =
    layout::Named(records::kActivityFields, "follow-up code");
inline constexpr const layout::Field& kAccountRep =
    layout::Named(records::kActivityFields, "account rep");
inline constexpr const layout::Field& kCompletedOn =
    layout::Named(records::kActivityFields, "completed on");
inline constexpr const layout::Field& kCompletedBy =
    layout::Named(records::kActivityFields, "completed by");
inline constexpr const layout::Field& kActivityCompany =
    layout::Named(records::kActivityFields, "company number");

inline constexpr const layout::Field& kContactNumber =
    layout::Named(records::kContactFields, "record number");
inline constexpr const layout::Field& kEarliestDate =
    layout::Named(records::kContactFields, "earliest activity date");
inline constexpr const layout::Field& kLatestDate =
    layout::Named(records::kContactFields, "latest activity date");
inline constexpr const layout::Field& kLatestCode =
    layout::Named(records::kContactFields, "latest activity code");
inline constexpr const layout::Field& kNextFollowUpDate =
    layout::Named(records::kContactFields, "follow-up date");
inline constexpr const layout::Field& kContactOwner =
    layout::Named(records::kContactFields, "owner code");
inline constexpr const layout::Field& kContactCompany =
    layout::Named(records::kContactFields, "company number");

// The follow-up of an activity: its follow-up date and code together (bytes 24..34), as the
// contact's next follow-up (bytes 314..324) holds it.
constexpr std::size_t kFollowUpOffset = 24;
constexpr std::size_t kFollowUpWidth = 11;
constexpr std::size_t kContactFollowUpOffset = 314;
static_assert(kFollowUpDate.offset == kFollowUpOffset && kFollowUpCode.End() == 35);
static_assert(kNextFollowUpDate.offset == kContactFollowUpOffset);

// The activity code of private activities.
inline constexpr char kPrivateCode[] = "PRI";

// Bytes 2..20 of an activity: its key.
inline std::string ActivityKey(ConstByteSpan activity) {
  return std::string(reinterpret_cast<const char*>(activity.data()) + kActivityContact.offset,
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
