// The walk a batch step makes over its contacts: groups of contacts, each one transaction
// of the files the step changes, with a look at the keyboard before each contact. A key
// waiting ends the group early; once it is committed the user is asked to stop or go on,
// and Esc stops the step with the task's abort flag set. The clock is shown after each
// group.

#ifndef OV_SELECTION_GROUP_WALK_H_
#define OV_SELECTION_GROUP_WALK_H_

#include <functional>
#include <string>

#include "platform/coding.h"
#include "selection/contact_walk.h"
#include "store/record_manager.h"

namespace ov::selection {

// What a step does in its walk.
struct GroupWork {
  int group_size = 0;  // contacts in one group at most
  // Opens a group: begins the transactions of the step's files.
  std::function<void()> begin;
  // Does the contact just read; `progress` is its progress key.
  std::function<void(const std::string& progress)> each;
  // Ends a group of `entries` contacts (0 when the walk or a key came first), `last` the
  // progress key of its last entry (empty when it has none). Called for every group begun.
  std::function<void(int entries, const std::string& last)> commit;
};

// Walks `walk` from where it was started, reading each contact into `contact`, to the end
// of the walk. Returns kStepDone at the end, kStepStopped when the user stopped with Esc.
int WalkInGroups(ContactWalk& walk, ByteSpan contact, const GroupWork& work);

// Ends the bulk transaction of `h`: EndBulk's status, 0 also when none was begun.
store::Status EndBulkIfBegun(store::Handle h);

}  // namespace ov::selection

#endif  // OV_SELECTION_GROUP_WALK_H_
