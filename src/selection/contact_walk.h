// The walk of a batch step over the selected contacts: through the task's selection file
// in sort order, or, for a task without one, over the contacts of P1.DAT that the task's
// key range takes, in record-number order.
// Each entry is named by a progress key, so a step can stop and later go on after the last
// entry it finished.

#ifndef OV_SELECTION_CONTACT_WALK_H_
#define OV_SELECTION_CONTACT_WALK_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/coding.h"
#include "selection/key_range.h"
#include "store/record_manager.h"

namespace ov::selection {

class ContactWalk {
 public:
  // `p1` is P1.DAT, open; `selection_path` the task's selection file (opened here,
  // read-only unless `deletes_entries`) or empty; `header` the task header (its key range).
  ContactWalk(store::Handle p1, std::string_view selection_path, ConstByteSpan header,
              bool deletes_entries = false);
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

  // The selection file; 0 when the walk has none.
  store::Handle selection() const { return selection_; }

  // Deletes the entries with these progress keys from the selection file (opened with
  // `deletes_entries`) and goes on after the last entry Next gave. Nothing without a
  // selection file. Failures other than 4 go to the file-error screen.
  void DeleteEntries(const std::vector<std::string>& progress_keys);

 private:
  store::Handle p1_;
  store::Handle selection_ = 0;
  KeyRange range_;
  // The progress key to go on after, until the walk has passed it.
  std::string resume_;
  // The progress key of the entry Next gave last.
  std::string last_;
  // Without a selection file: the contacts of the key range still to walk, by record number
  // and where each was stored when gathered.
  struct Numbered {
    std::string number;
    recman::Position position = 0;
  };
  std::vector<Numbered> numbers_;
  std::size_t next_ = 0;
};

}  // namespace ov::selection

#endif  // OV_SELECTION_CONTACT_WALK_H_
