#include "forms/record_merge.h"

#include <algorithm>
#include <cassert>

namespace ov::forms {

bool MergeStoredChanges(ByteSpan screen, ByteSpan snapshot, ConstByteSpan stored) {
  assert(screen.size() == snapshot.size() && stored.size() == snapshot.size());
  if (std::equal(stored.begin(), stored.end(), snapshot.begin())) return false;
  for (std::size_t i = kMergeFrom; i < stored.size(); ++i) {
    if (stored[i] != snapshot[i]) screen[i] = stored[i];
  }
  std::copy(stored.begin(), stored.end(), snapshot.begin());
  return true;
}

bool DiffersOnlyWithin(ConstByteSpan record, ConstByteSpan snapshot, std::size_t from,
                       std::size_t to) {
  assert(record.size() == snapshot.size());
  for (std::size_t i = 0; i < record.size(); ++i) {
    if ((i < from || i >= to) && record[i] != snapshot[i]) return false;
  }
  return true;
}

}  // namespace ov::forms
