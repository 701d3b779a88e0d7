// The activity listings: a contact's activities (long form with comment lines, short form,
// follow-ups to be completed) and a company's activities (those of all its contacts, each
// with its contact's name and phone), paged on rows 7-20 from a work file of lines
// (activity_work_file.h, activity_lines.h) that is produced about 20 lines at a time as the
// user pages forward, so that thousands of activities list at once.
//
// Both listings save rows 4-23 first and put them back when they end.

#ifndef OV_ACTIVITIES_ACTIVITY_LISTING_H_
#define OV_ACTIVITIES_ACTIVITY_LISTING_H_

#include <string>

#include "activities/activity_files.h"
#include "platform/console/keys.h"

namespace ov::activities {

enum class ListingKind {
  kLongForm,   // F7: every activity with its comment lines
  kFollowUps,  // Ctrl-F7: activities with a follow-up date and no completed-on date
  kShortForm,  // Alt-F7: every activity without its comments
};

struct ContactListingResult {
  // Enter: an activity was chosen (Enter or S); F5: a new activity is asked for (A or F5);
  // F3, F4, F10: leave the activity screen; Esc: the listing was left, cancelled at a
  // question, or there was nothing to list (message 21) or no work file (message 9999).
  console::KeyCode key = console::kKeyEsc;
  std::string activity;  // for Enter: the chosen activity's date and sequence character
  bool changed = false;  // an activity was completed or deleted from the listing
};

// Lists the activities of `contact` (a contact record buffer of kContactBufferSize bytes).
// With `ask`, the order (message 128: A oldest first, any other key newest first) and a code
// filter of up to 3 characters (message 130) are asked first, Esc cancelling either; without,
// newest first and every code. Private activities ("PRI") are left out when the user may not
// change the contact. Completing (C, Alt-F2: only an activity with a follow-up date, and only
// when the user may change the contact) writes the activity; deleting (D, F2: when the user
// may change the contact and the access level is not 8, after message 82 is answered Y)
// deletes it and updates the contact's earliest and latest dates as DeleteActivity does.
ContactListingResult ListContactActivities(const records::DatabaseFiles& files, ByteSpan contact,
                                           ListingKind kind, bool ask);

struct CompanyListingResult {
  // 'C': open the contact of the chosen activity; 'F': run the listing again with the
  // questions; Enter: an activity was chosen (Enter or S); F3, F4, F10, Esc as for contacts.
  console::KeyCode key = console::kKeyEsc;
  std::string contact;   // for 'C' and Enter: the record number of the activity's contact
  std::string activity;  // for Enter: the chosen activity's date and sequence character
};

// Lists the long form of the activities of every contact of `company` (a company record of
// P2.DAT, its record number at offset 2), read along P4.DAT's key 1 (company number at the
// last save, date, sequence), each with its contact's line (files.p1). `ask` as for
// contacts. Private activities are left out of contacts the user may not change. No
// completing or deleting.
CompanyListingResult ListCompanyActivities(const records::DatabaseFiles& files,
                                           ConstByteSpan company, bool ask);

}  // namespace ov::activities

#endif  // OV_ACTIVITIES_ACTIVITY_LISTING_H_
