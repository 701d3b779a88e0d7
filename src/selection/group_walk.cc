/*
 * Drives a batch step through its walk, handing each group from `begin` through `each` to
 * `commit`. With 6 contacts and a group size of 3 the commits get 3, 3 and 0, since the end shows
 * only when Next fails.
 */
#include "selection/group_walk.h"

#include "messages/messages.h"
#include "selection/step_context.h"
#include "selection/step_messages.h"
#include "session/session.h"
#include "ui/keyboard.h"
#include "ui/wait_for_key.h"

namespace ov::selection {

int WalkInGroups(ContactWalk& walk, ByteSpan contact, const GroupWork& work) {
  for (bool end = false; !end;) {
    bool key_waiting = false;
    int entries = 0;
    std::string last;
    work.begin();
    while (entries < work.group_size) {
      // Looked at before Next, so that no contact is taken from the walk and then left undone.
      if (ui::KeyReady()) {
        key_waiting = true;
        break;
      }
      std::string progress;
      if (!walk.Next(contact, &progress)) {
        end = true;
        break;
      }
      ++entries;
      last = progress;
      work.each(progress);
    }
    work.commit(entries, last);
    if (key_waiting) {
      (void)ui::GetKey();
      if (messages::Ask(kMessageStopOrGoOn) == console::kKeyEsc) {
        TheSession().abort_flag = 1;
        return kStepStopped;
      }
    }
    ui::ShowClock();
  }
  return kStepDone;
}

store::Status EndBulkIfBegun(store::Handle h) {
  const store::Status status = store::EndBulk(h);
  return status == recman::kInvalidOperation ? 0 : status;
}

}  // namespace ov::selection
