// The walk of a batch step over the selected contacts: through the task's selection file
// in sort order, or, for a task without one, through P1.DAT along the task's key range.
// Each entry is named by a progress key, so a step can stop and later go on after the last
// entry it finished.

#ifndef OV_TASKS_CONTACT_WALK_H_
#define OV_TASKS_CONTACT_WALK_H_

#include <string>
#include <string_view>

#include "platform/coding.h"
#include "store/record_manager.h"
#include "tasks/key_range.h"

namespace ov::tasks {

class ContactWalk {
 public:
  // `p1` is P1.DAT, open; `selection_path` the task's selection file (opened read-only
  // here) or empty; `header` the task header (its key range).
  ContactWalk(store::Handle p1, std::string_view selection_path, ConstByteSpan header);
  ~ContactWalk();
  ContactWalk(const ContactWalk&) = delete;
  ContactWalk& operator=(const ContactWalk&) = delete;

  // Starts after the entry `progress` names; from the first entry when it is empty.
  void Start(std::string_view progress);

  // Reads the next contact into `contact`, with its progress key in *progress. False at the
  // end of the walk (the end of the file, or of the key range). Contacts the user may not
  // read and those the key range skips are passed over. Failures of the record manager go
  // to the file-error screen.
  bool Next(ByteSpan contact, std::string* progress);

 private:
  store::Handle p1_;
  store::Handle selection_ = 0;
  KeyRange range_;
  // The progress key to go on after, until the walk has passed it; for P1.DAT split into
  // its key.
  std::string resume_, resume_key_;
};

}  // namespace ov::tasks

#endif  // OV_TASKS_CONTACT_WALK_H_
