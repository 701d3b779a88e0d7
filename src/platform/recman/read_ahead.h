// Read-ahead for sequential reads: the records a File fetched in one statement while stepping
// along a key, served to the steps that follow without a statement of their own.
//
// The entries hold only while the walk goes on undisturbed: the same key and direction, each
// step continuing from the entry served last, no write to the record file in this process
// since the fetch (its write count is unchanged), and the fetch younger than the lifetime.
// Commits of other processes are not seen by the entries: they are seen by the first step
// after the lifetime, so a step served from here reads the file as it was at most that long
// ago. Nothing stays open meanwhile: the entries are copies.

#ifndef OV_PLATFORM_RECMAN_READ_AHEAD_H_
#define OV_PLATFORM_RECMAN_READ_AHEAD_H_

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/coding.h"
#include "platform/recman/engine.h"

namespace ov::recman {

using ReadAheadClock = std::chrono::steady_clock;

// How long fetched entries may be served: a step served from them reads the file as it was
// at most this long ago. Far shorter than anything a user does on one workstation after a
// change made on another; long enough for a program walking a file at full speed to use a
// whole batch.
constexpr std::chrono::milliseconds kReadAheadLifetime{20};

// Test hook: sets the lifetime of the entries fetched from now on and of those already held
// (0 turns read-ahead off in effect; kReadAheadLifetime restores it).
void TEST_SetReadAheadLifetime(ReadAheadClock::duration lifetime);

class ReadAhead {
 public:
  // Entries per fetch: a walk begins with kFirstBatch, so that a single step stays cheap,
  // and each fetch that continues a walk past the end of the last takes twice as many, up to
  // kMaxBatch.
  static constexpr int kFirstBatch = 8;
  static constexpr int kMaxBatch = 64;
  // A fetch ends early once its records take this many bytes (long variable-length records).
  static constexpr std::size_t kMaxBytes = 64 * 1024;

  // Forgets every entry.
  void Clear() { entries_.clear(); }
  // Starts a fetch of entries along key_number in a direction: the file's write count and
  // the time now, taken before the statement runs. Forgets the entries held before.
  void Begin(int key_number, bool forward, std::uint64_t writes, ReadAheadClock::time_point now);
  // Adds the next entry of the fetch.
  void Add(Position position, ConstByteSpan record);
  bool empty() const { return entries_.empty(); }
  // Whether the fetch should take no more entries.
  bool full() const { return bytes_.size() >= kMaxBytes; }

  // Whether the entries still hold for a get along key_number with the file's write count
  // `writes` at `now` (direction aside). The current entry is the File's current record.
  bool Holds(int key_number, std::uint64_t writes, ReadAheadClock::time_point now) const;
  // The entry served last. REQUIRES: !empty().
  Position current_position() const { return entries_[current_].position; }
  ConstByteSpan current_record() const;

  // A step in a direction: moves to the following entry and returns true; false when the
  // entries were fetched in the other direction or none is left.
  // REQUIRES: Holds(...) for the step's key.
  bool Advance(bool forward);
  // The size of the fetch for a step that Advance could not serve: twice the last when the
  // step goes on in the same direction past the last entry, else kFirstBatch.
  // REQUIRES: Holds(...) for the step's key.
  int NextBatch(bool forward) const;

 private:
  struct Entry {
    Position position;
    std::size_t offset;  // of the record in bytes_
    std::size_t size;
  };

  int key_number_ = 0;
  bool forward_ = true;
  std::uint64_t writes_ = 0;
  ReadAheadClock::time_point fetched_at_;
  std::size_t current_ = 0;
  std::vector<Entry> entries_;
  std::string bytes_;  // the records one after the other; reused to keep its capacity
};

}  // namespace ov::recman

#endif  // OV_PLATFORM_RECMAN_READ_AHEAD_H_
