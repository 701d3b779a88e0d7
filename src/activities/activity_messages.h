// Message numbers and the help page of the activity screen and its comment editor.

#ifndef OV_ACTIVITIES_ACTIVITY_MESSAGES_H_
#define OV_ACTIVITIES_ACTIVITY_MESSAGES_H_

namespace ov::activities {

constexpr int kMessageSavingActivity = 120;  // also shown while the summary is worked out
constexpr int kMessageNoMoreActivities = 135;
constexpr int kMessagePrivate = 136;
// Functions this build has no part for yet.
constexpr int kMessageLetterNotAvailable = 732;

// What F1 shows anywhere on the screen, fields and comment lines alike.
constexpr char kScreenHelpId[] = "FL-033";

}  // namespace ov::activities

#endif  // OV_ACTIVITIES_ACTIVITY_MESSAGES_H_
