// The activity screen: a contact's activities logged, shown, edited, copied, completed and
// deleted over the screen definition "04", with the comment-line editor, the listings at the
// date field (F7 long form, Ctrl-F7 follow-ups to be completed, Alt-F7 short form: the chosen
// activity is shown, A or F5 starts a new one, F3, F4 and F10 leave the screen), and the
// contact's activity summary computed again on leaving.

#ifndef OV_ACTIVITIES_ACTIVITY_SCREEN_H_
#define OV_ACTIVITIES_ACTIVITY_SCREEN_H_

#include <functional>
#include <string_view>

#include "activities/activity_files.h"
#include "platform/console/keys.h"

namespace ov::activities {

// The caller's more-keys menu (F9).
using MoreKeysMenu = std::function<void()>;

// Flags of RunActivityScreen.
// Begin with the long-form listing (activity_listing.h), newest first and without questions.
constexpr int kOpenWithListing = 1;

// Field indices of screen "04".
constexpr int kDateField = 5;
constexpr int kCodeField = 6;
constexpr int kFollowUpCodeField = 9;
constexpr int kCompletedOnField = 11;
constexpr int kCompletedByField = 12;

// Runs the activity screen for `contact` (a contact record buffer of kContactBufferSize
// bytes) with `name_line` (up to 65 characters) shown beside it, until the user leaves.
// REQUIRES: screen "04" is the current screen definition (records/screen_definition.h).
//
// Returns the key that left: F3 (back to the contact), F4 (to the contact's custom screen),
// F10 or Esc. F3 at once, after message 30, when there is no memory for the working form.
// Every activity saved is in P4.DAT when it returns. When any activity was saved, completed
// or deleted (also from a listing) the contact's summary is computed again
// (activity_summary.h; the next follow-up is left as it was when Esc left); the contact is not
// written: the caller saves it.
console::KeyCode RunActivityScreen(const records::DatabaseFiles& files, ByteSpan contact,
                                   std::string_view name_line, const MoreKeysMenu& more_keys,
                                   int flags);

}  // namespace ov::activities

#endif  // OV_ACTIVITIES_ACTIVITY_SCREEN_H_
