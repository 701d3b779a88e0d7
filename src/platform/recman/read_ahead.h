// Read-ahead for sequential reads: the records (or, for a walk of keys alone, the raw keys) a
// File fetched in one statement while stepping along a key, served to the steps that follow
// without a statement of their own.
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
  static constexpr int kMaxKeyBatch = 1024;  // of raw keys alone: each is a few bytes
  // A fetch ends early once its records take this many bytes (long variable-length records).
  static constexpr std::size_t kMaxBytes = 64 * 1024;

  // Forgets every entry.
  void Clear() { entries_.clear(); }
  // Starts a fetch of entries along key_number in a direction, of records or of raw keys
  // alone: the file's write count and the time now, taken before the statement runs. Forgets
  // the entries held before.
  void Begin(int key_number, bool forward, bool keys_only, std::uint64_t writes,
             ReadAheadClock::time_point now);
  // Adds the next entry of the fetch: a record, or a raw key.
  void Add(Position position, ConstByteSpan bytes);
  bool keys_only() const { return keys_only_; }
  bool empty() const { return entries_.empty(); }
  // Whether the fetch should take no more entries.
  bool full() const { return bytes_.size() >= kMaxBytes; }

  // Whether the entries still hold for a get along key_number with the file's write count
  // `writes` at `now` (direction aside). The current entry is the File's current record.
  bool Holds(int key_number, std::uint64_t writes, ReadAheadClock::time_point now) const;
  // The entry served last. REQUIRES: !empty().
  Position current_position() const { return entries_[current_].position; }
  // Its record, or its raw key when keys_only().
  ConstByteSpan current_bytes() const;

  // A step in a direction: moves to the following entry and returns true; false when the
  // entries were fetched in the other direction or none is left.
  // REQUIRES: Holds(...) for the step's key.
  bool Advance(bool forward);
  // The size of the fetch for a step that Advance could not serve: twice the last when the
  // step goes on in the same direction past the last entry (up to kMaxBatch, or kMaxKeyBatch
  // for keys alone), else kFirstBatch.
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
  bool keys_only_ = false;
  std::uint64_t writes_ = 0;
  ReadAheadClock::time_point fetched_at_;
  std::size_t current_ = 0;
  std::vector<Entry> entries_;
  std::string bytes_;  // the entries one after the other; reused to keep its capacity
};

}  // namespace ov::recman

#endif  // OV_PLATFORM_RECMAN_READ_AHEAD_H_
