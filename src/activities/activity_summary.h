// The activity summary kept in a contact record, computed again from all of the contact's
// activities in P4.DAT: earliest activity date, latest activity date and code, and the next
// follow-up by the session's follow-up rule (follow_up_rules.h).

#ifndef OV_ACTIVITIES_ACTIVITY_SUMMARY_H_
#define OV_ACTIVITIES_ACTIVITY_SUMMARY_H_

#include <string_view>

#include "activities/activity_files.h"

namespace ov::activities {

// Recomputes the summary of `contact` (a contact record buffer, kContactBufferSize bytes).
// When the user may not change the contact it is first read again from P1.DAT, so that only
// the summary differs from the stored record. Earliest and latest dates are blank when the
// contact has no activity. The next follow-up (bytes 314..324) is the session rule's choice
// for `today`; for rule 7 the follow-up of the activity with key `last_saved_key` (empty: none
// was saved), when that is not empty; nothing is stored there when `store_follow_up` is false
// or the rule stores nothing. Message 120 is shown while it reads. Nothing is written: the
// caller saves the contact. File errors go to the file-error screen ("read", "start",
// "read f/b").
void RecomputeContactSummary(const records::DatabaseFiles& files, ByteSpan contact,
                             std::string_view today, std::string_view last_saved_key,
                             bool store_follow_up);

}  // namespace ov::activities

#endif  // OV_ACTIVITIES_ACTIVITY_SUMMARY_H_
