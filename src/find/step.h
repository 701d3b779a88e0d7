// Stepping through the matches of the current browse state one record at a time (PgUp and
// PgDn on the contact and company screens), each record read and locked.

#ifndef OV_FIND_STEP_H_
#define OV_FIND_STEP_H_

#include <string_view>

#include "find/browse_reader.h"

namespace ov::find {

constexpr int kMessageNoMore = 122;  // "No more contacts %s"

enum class StepResult {
  kFound,  // the record is in the buffer and locked (with users > 1)
  kNone,   // no further match: message 122 was shown with `context`
  kStopped,
};

// Reads the next (forward) or previous match after the state's position (from its start key
// when it has none), leaving out records the user may not read and records that fail the
// match test, and locks it; a record another user holds shows message 486 with its number and
// the step goes on past it. On kFound the record is the state's position. At the end message
// 122 is shown with `context` ("for this company", or "") and the position is kept.
// `record` must hold the file's largest record.
StepResult Step(const BrowseFiles& files, BrowseState& state, bool forward, ByteSpan record,
                std::string_view context);

// Makes the record `number` the state's position, for a record opened by its number: the
// steps go on from it along the state's key. False (the state unchanged) when there is no
// such record. `record` must hold the file's largest record; it receives the record.
bool PositionAt(const BrowseFiles& files, BrowseState& state, std::string_view number,
                ByteSpan record);

}  // namespace ov::find

#endif  // OV_FIND_STEP_H_
