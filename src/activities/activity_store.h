// Reading, saving and deleting one activity of a contact, with the contact's summary
// (earliest and latest activity) kept up to date as each save or delete goes. Usable with or
// without the activity screen: batch steps and listings call these too.

#ifndef OV_ACTIVITIES_ACTIVITY_STORE_H_
#define OV_ACTIVITIES_ACTIVITY_STORE_H_

#include <string>
#include <string_view>

#include "activities/activity_files.h"
#include "records/activity_record.h"
#include "trash/trash.h"

namespace ov::activities {

enum class ReadResult {
  kFound,      // the working form holds the activity
  kNotFound,   // no activity has that key; the working form is unchanged
  kForbidden,  // a private activity the user may not see; the working form is unchanged
};

// True when the user may see the activity: it is not private, or the user may change the
// contact (settings/access_rules.h MayChange on its owner code).
bool MayShow(ConstByteSpan activity, ConstByteSpan contact);

// Reads the activity with key `key` (19 bytes: contact, date, sequence) into `working`.
// File errors other than 4 go to the file-error screen (operation "read").
ReadResult ReadActivity(const records::DatabaseFiles& files, ConstByteSpan contact,
                        std::string_view key, records::ActivityWorkingForm& working);

// Raises the sequence character (byte 20) of `activity` until P4.DAT holds no activity with
// its key. Returns false, the key unchanged, when every character up to 255 is taken.
bool FindFreeKey(store::Handle p4, records::ActivityWorkingForm& activity);

enum class SaveResult {
  kSaved,          // written; the working form is what was written
  kNothingToSave,  // code, follow-up and the first comment line are all empty
  kNoCode,         // the activity code is empty: message 132 was shown, nothing written
  kRefused,        // the user may not change the contact and the activity is stored already
};

// Saves the working form of an activity of `contact`. `is_new`: the activity is not stored
// yet; with several users it then takes a free key (FindFreeKey) and is inserted under it,
// taking a later key when another workstation saved one there meanwhile. Control characters of
// the code and follow-up fields and of the comment lines become blanks, the contact's company
// number goes into the activity, the record is written and the working form rebuilt from it.
// On kSaved the contact's earliest-activity date becomes the activity date when that is not
// later, or empty, and its latest-activity date and code the activity's when it is not
// earlier, or empty. Message 120 is shown while it writes. File errors go to the file-error
// screen (operation "write").
SaveResult SaveActivity(const records::DatabaseFiles& files, records::ActivityWorkingForm& working,
                        ByteSpan contact, bool is_new);

// Deletes the activity with the working form's key, kept in the trash first (an entry of its
// own). When the contact's latest-activity date
// equals the activity date the latest date and code are blanked; when the earliest-activity
// date equals it, that date is blanked. Returns false when P4.DAT holds no such activity (the
// contact is unchanged). Other file errors go to the file-error screen (operation "delete").
bool DeleteActivity(const records::DatabaseFiles& files,
                    const records::ActivityWorkingForm& working, ByteSpan contact);

// Deletes every activity of the contact whose record number is `number` (10 characters) from
// P4.DAT: the first activity at or after the number is read again after each deletion, so
// that one added meanwhile goes too. With `keep` each is kept in that deletion of the trash
// before it goes (the contact's deletion). Returns how many were deleted. The contact record is
// not touched: its caller deletes it. File errors other than 4 and 9 go to the file-error
// screen ("start", "read", "delete").
int DeleteActivitiesOf(const records::DatabaseFiles& files, std::string_view number,
                       trash::Deletion* keep = nullptr);

// The account rep of a new activity: the user's code, or the contact's owner code when the
// user's code is "NNN" (no user).
std::string RepFor(ConstByteSpan contact);

}  // namespace ov::activities

#endif  // OV_ACTIVITIES_ACTIVITY_STORE_H_
