#include "platform/recman/read_ahead.h"

#include <algorithm>
#include <cassert>

namespace ov::recman {
namespace {

ReadAheadClock::duration& Lifetime() {
  static ReadAheadClock::duration lifetime = kReadAheadLifetime;
  return lifetime;
}

}  // namespace

void TEST_SetReadAheadLifetime(ReadAheadClock::duration lifetime) { Lifetime() = lifetime; }

void ReadAhead::Begin(int key_number, bool forward, bool keys_only, std::uint64_t writes,
                      ReadAheadClock::time_point now) {
  key_number_ = key_number;
  forward_ = forward;
  keys_only_ = keys_only;
  writes_ = writes;
  fetched_at_ = now;
  current_ = 0;
  entries_.clear();
  bytes_.clear();
}

void ReadAhead::Add(Position position, ConstByteSpan bytes) {
  entries_.push_back({position, bytes_.size(), bytes.size()});
  bytes_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool ReadAhead::Holds(int key_number, std::uint64_t writes, ReadAheadClock::time_point now) const {
  return !entries_.empty() && key_number == key_number_ && writes == writes_ &&
         now - fetched_at_ < Lifetime();
}

ConstByteSpan ReadAhead::current_bytes() const {
  assert(!entries_.empty());
  const Entry& entry = entries_[current_];
  return ConstByteSpan(reinterpret_cast<const Byte*>(bytes_.data()) + entry.offset, entry.size);
}

bool ReadAhead::Advance(bool forward) {
  if (forward != forward_ || current_ + 1 >= entries_.size()) return false;
  ++current_;
  return true;
}

int ReadAhead::NextBatch(bool forward) const {
  if (forward != forward_) return kFirstBatch;
  return std::clamp(2 * static_cast<int>(entries_.size()), kFirstBatch,
                    keys_only_ ? kMaxKeyBatch : kMaxBatch);
}

}  // namespace ov::recman
