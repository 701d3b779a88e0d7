// Saving a record another user may have changed while it was on screen: the stored record is
// compared with the snapshot taken at reading, and what the other user changed is carried into
// the record on screen, so that neither user's changes are lost.

#ifndef OV_FORMS_RECORD_MERGE_H_
#define OV_FORMS_RECORD_MERGE_H_

#include <cstddef>

#include "platform/coding.h"

namespace ov::forms {

// Bytes before this offset (the envelope and the record number) are never merged.
constexpr std::size_t kMergeFrom = 12;

// When `stored` differs from `snapshot` anywhere: every byte from kMergeFrom on where they
// differ is copied from `stored` into `screen`, `snapshot` becomes `stored`, and the result is
// true. False, with nothing changed, when they are equal.
// REQUIRES: the three spans have the same size.
bool MergeStoredChanges(ByteSpan screen, ByteSpan snapshot, ConstByteSpan stored);

// True when `record` and `snapshot` differ only within [from, to) (or not at all).
// REQUIRES: the two spans have the same size.
bool DiffersOnlyWithin(ConstByteSpan record, ConstByteSpan snapshot, std::size_t from,
                       std::size_t to);

}  // namespace ov::forms

#endif  // OV_FORMS_RECORD_MERGE_H_
