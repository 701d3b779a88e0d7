// Selecting contacts by hand (selection kind R): the user types record numbers one by one
// on screen "OPFM41" of CONTROL.SYS.

#ifndef OV_SELECTION_HAND_ENTRY_H_
#define OV_SELECTION_HAND_ENTRY_H_

#include "selection/selection_file.h"
#include "store/record_manager.h"

namespace ov::selection {

constexpr int kMessageAlreadySelected = 114;
constexpr int kMessageNoSuchContact = 115;

// Paints the screen and reads record numbers at row 10, column 21 until F9 (keep the
// entries), F10 or Esc (none kept). A number is normalised and its contact read from
// `p1`: a missing one shows message 115; otherwise the contact is shown at row 12 and its
// entry added to `selection`, or, when it is selected already, removed after message 114
// is answered Y. The count stands at row 20. F1 shows help "FL-158"; F7 picks the
// contact from a list (contact_pick.h), which then goes as if typed. Returns 0 when F9
// ended it with at least one entry, 1 otherwise.
int EnterByHand(const SelectionRequest& request, store::Handle p1, store::Handle selection);

}  // namespace ov::selection

#endif  // OV_SELECTION_HAND_ENTRY_H_
