// The comment-line editor of the activity screen: the 60 comment lines of the working form
// edited 11 at a time on rows 10-20, columns 1-78, with its own function-key labels.

#ifndef OV_ACTIVITIES_COMMENT_EDITOR_H_
#define OV_ACTIVITIES_COMMENT_EDITOR_H_

#include <functional>

#include "platform/console/keys.h"
#include "records/activity_record.h"

namespace ov::activities {

// The first activity-screen field index of the comment lines: field 13 + n is line n.
constexpr int kFirstCommentField = 13;

struct CommentEditResult {
  // Esc, F9, F10 or Alt-F2: the activity screen acts on it. 0: the cursor moves to `field`.
  console::KeyCode key = 0;
  int field = 0;
};

// Edits the comment lines from line `line` (0-59) on, in place in `working`. Leaves with the
// keys above, or by a move: Home and moving below line 60 (message 163) to field 6, moving
// above the first line to field 12. F8 calls `dial` when the dialer switch is on. The
// F1-F10 labels and help ids of the current screen block are the editor's while it runs and
// are restored afterwards.
CommentEditResult EditComments(records::ActivityWorkingForm& working, int line,
                               const std::function<void()>& dial);

}  // namespace ov::activities

#endif  // OV_ACTIVITIES_COMMENT_EDITOR_H_
