// Every call into the engine goes through EngineCall; the calls of the interface's operations
// go through Retried, the retry rule for a busy file: a call that answers 85 (file in use) is
// repeated at once, up to kRetryLimit times, and the 101st 85 is the operation's status.
// Internal to src/store.

#ifndef OV_STORE_RETRY_H_
#define OV_STORE_RETRY_H_

#include "store/file_table.h"
#include "store/record_manager.h"

namespace ov::store {

namespace internal {
// The engine calls made so far and the busy answers still to fake (see the TEST_ hooks in
// record_manager.h).
extern long engine_calls;
extern int busy_answers;
// After a call that failed with `status`: keeps the engine's host error number for the
// file-error screen.
void NoteFailure(Status status);
}  // namespace internal

// Makes one engine call, `call` returning its status; 20 without calling when the record
// manager is stopped.
template <typename Call>
Status EngineCall(Call&& call) {
  ++internal::engine_calls;
  if (internal::busy_answers > 0) {
    --internal::busy_answers;
    return kFileInUse;
  }
  if (!TheEngine().active()) return kInactive;
  Status status = call();
  if (status != 0) internal::NoteFailure(status);
  return status;
}

// EngineCall repeated while it answers 85, at most kRetryLimit times more.
template <typename Call>
Status Retried(Call&& call) {
  for (int retries = 0;; ++retries) {
    Status status = EngineCall(call);
    if (status != kFileInUse || retries == kRetryLimit) return status;
  }
}

}  // namespace ov::store

#endif  // OV_STORE_RETRY_H_
