// The message numbers of the contact and company screens.

#ifndef OV_CONTACTS_SCREEN_MESSAGES_H_
#define OV_CONTACTS_SCREEN_MESSAGES_H_

namespace ov::contacts {

constexpr int kMessageNotAllowedToRead = 24;
constexpr int kMessageDeletingActivities = 121;
constexpr int kMessageLeaveStep = 126;
constexpr int kMessageDialNotPossible = 361;
constexpr int kMessageDropFromSelection = 392;
constexpr int kMessageLevelMayNotDelete = 564;
constexpr int kMessageCompanyNameChanged = 565;

}  // namespace ov::contacts

#endif  // OV_CONTACTS_SCREEN_MESSAGES_H_
