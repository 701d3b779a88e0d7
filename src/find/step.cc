#include "find/step.h"

#include <string>

#include "messages/messages.h"

namespace ov::find {

StepResult Step(const BrowseFiles& files, BrowseState& state, bool forward, ByteSpan record,
                std::string_view context) {
  BrowseReader reader(files, state, Skipping::kStep);
  // A position that is gone (the record was deleted) goes on from its key.
  if (state.position.empty()) {
    reader.FromStart();
  } else {
    (void)reader.FromRecord(state.position, state.position_key, record);
  }
  while (true) {
    const ReadResult result = reader.Read(forward, record);
    if (result == ReadResult::kStopped) return StepResult::kStopped;
    if (result == ReadResult::kEnd) {
      (void)messages::Ask(kMessageNoMore, {context});
      return StepResult::kNone;
    }
    const std::string number = reader.number();
    const std::string key = reader.key();
    const store::Status status =
        store::ReportFileError("lock", files.records, store::LockRecord(files.records, number));
    if (status == 0) {
      state.position = number;
      state.position_key = key;
      return StepResult::kFound;
    }
    // The walk goes on from this record: a lock does not move the handle's position.
    (void)messages::Ask(messages::kMessageInUse, {number});
  }
}

bool PositionAt(const BrowseFiles& files, BrowseState& state, std::string_view number,
                ByteSpan record) {
  if (store::ReportFileError("read", files.records,
                             store::ReadRecord(files.records, number, record)) != 0) {
    return false;
  }
  const int key_number = state.field_offset >= 0 ? 0 : state.key_number;
  std::string key;
  if (store::ReportFileError("position", files.records,
                             store::PositionKey(files.records, key_number, &key)) != 0) {
    return false;
  }
  state.position = std::string(number);
  state.position_key = key;
  return true;
}

}  // namespace ov::find
