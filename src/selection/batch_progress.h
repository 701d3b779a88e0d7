// How far a batch step has got, kept in the task's restart record so that a step stopped
// at any instant (Esc, a crash, the power) goes on after the last contact it finished and
// does none twice.
//
// The step changes contacts in groups, each one transaction of P1.DAT, and keeps in the
// restart record (written to P7.DAT):
//   16   101  the progress key: the walk's key of the last entry of the last finished group
//   120  1    'P' while a group is being committed, else 0
//   121  2    the number of entries in that group
//   123  10   a contact the group changes (blank when it changes none)
//   133  8    that contact's fingerprint before the change
//   141  8    and after it
// Before a group is committed the pending group is written; after, the progress key moves
// to the group's last entry and the pending mark is cleared. Two files cannot be committed
// together, so a step that finds a pending group on resuming asks its probe contact which
// side of the commit the stop came: unchanged, the group was not committed and is done
// again; changed, the group is passed over.

#ifndef OV_SELECTION_BATCH_PROGRESS_H_
#define OV_SELECTION_BATCH_PROGRESS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/coding.h"
#include "store/record_manager.h"

namespace ov::selection {

struct PendingGroup {
  int entries = 0;
  std::string probe;  // 10 characters; empty when the group changes no contact
  std::uint64_t before = 0, after = 0;
};

// The progress key: the bytes from offset 16 up to a NUL, at most 101.
std::string ProgressKey(ConstByteSpan restart);
// Stores the progress key (cut to 100 bytes, NUL-filled).
void SetProgressKey(ByteSpan restart, std::string_view key);

// The pending group; false when none is marked.
bool GetPendingGroup(ConstByteSpan restart, PendingGroup* group);
void SetPendingGroup(ByteSpan restart, const PendingGroup& group);
void ClearPendingGroup(ByteSpan restart);

// A contact's fingerprint: a 64-bit hash of the record's bytes (as many as its envelope
// counts, at most the buffer). Restart records keep it, so its values never change: a run
// resumed by a later version must find its pending group as it left it.
std::uint64_t Fingerprint(ConstByteSpan record);

// The same bytes' digest for a check within one run (whether a record changed since it was
// read): several times faster than Fingerprint, and never stored.
std::uint64_t RecordDigest(ConstByteSpan record);

// Writes the restart record of the task `header` names through `restarts` (the runner's
// restart file), nothing when it is 0; failures go to the file-error screen.
void WriteRestart(store::Handle restarts, ConstByteSpan header, ConstByteSpan restart);

// Crash tests: when the environment variable OV_TEST_KILL_IN_COMMIT is "<point> <group>",
// the process kills itself (SIGKILL) on reaching `point` ("pending": the pending group
// written, "committed": P1.DAT committed too) in the commit of group number `group`
// (counted from 1 in this process). Nothing otherwise.
void TEST_KillInCommit(const char* point, int group);

}  // namespace ov::selection

#endif  // OV_SELECTION_BATCH_PROGRESS_H_
