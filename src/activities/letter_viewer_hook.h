// The letter viewer as the activity screen and the listings reach it (Alt-V on a sent-letter
// activity). It lives in a module above them, so start-up installs it here.

#ifndef OV_ACTIVITIES_LETTER_VIEWER_HOOK_H_
#define OV_ACTIVITIES_LETTER_VIEWER_HOOK_H_

#include <functional>

#include "records/activity_record.h"

namespace ov::activities {

using LetterViewer = std::function<void(const records::ActivityWorkingForm& activity)>;

// Installs the viewer; null takes it away.
void SetLetterViewer(LetterViewer viewer);

// Shows the letter the activity records as sent through the installed viewer; without one,
// message 732 says it is not available.
void ViewSentLetter(const records::ActivityWorkingForm& activity);

}  // namespace ov::activities

#endif  // OV_ACTIVITIES_LETTER_VIEWER_HOOK_H_
