// Building a task's selection file: the contacts of the task's key range, all of them (kind
// A), those that meet the task's criteria (F), every n-th (S) or those typed in by hand (R),
// each entered with its sort key, or one entry per activity for a selection sorted by
// activity fields.

#ifndef OV_SELECTION_SELECTION_BUILDER_H_
#define OV_SELECTION_SELECTION_BUILDER_H_

#include <string>

#include "selection/selection_file.h"

namespace ov::selection {

constexpr int kMessageNothingToSample = 116;
constexpr int kMessageScanKey = 117;
constexpr int kMessageSortKeyTooLong = 230;
constexpr int kMessageUseOldSelection = 231;
constexpr int kMessageCannotDelete = 278;

// The selection builder the runner installs (SetSelectionBuilder). Returns 0 when the steps
// may run: with the selection file built at *path, with an old one the user chose to keep
// (message 231), or with *path emptied when a kind F task without criteria record and sort
// fields needs none. Returns 1 when the steps must be skipped: kind S with n = 0 (message
// 116), a sort key above 100 (230), an old selection file that cannot be deleted (278),
// criteria that do not compile (113), Esc while asking criteria dates or during the scan
// (message 117), Esc at message 20, or nothing selected. On 1 the selection file is deleted,
// except when it could not be.
int BuildTaskSelection(const SelectionRequest& request, std::string* path);

}  // namespace ov::selection

#endif  // OV_SELECTION_SELECTION_BUILDER_H_
