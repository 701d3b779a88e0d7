#include "store/walk.h"

#include "store/retry.h"

namespace ov::store {
namespace {

constexpr std::uint8_t kEndOfFileKey = 255;

}  // namespace

Status WalkStep(FileControlBlock& fcb, int key_number, Direction direction, RecordBuffer& record,
                std::uint16_t* length) {
  recman::File& file = *fcb.file;
  const bool first = fcb.first_read;
  if (first) {
    fcb.first_read = false;
  } else if (!fcb.at_saved_position) {
    Status status = Retried([&] {
      *length = record.capacity();
      return file.GetDirect(fcb.saved_position, key_number, fcb.key_buffer.data(), record.data(),
                            length);
    });
    if (status != 0) return status;
  }
  Status status = Retried([&] {
    *length = record.capacity();
    std::uint8_t* key = fcb.key_buffer.data();
    if (direction == Direction::kNext) {
      return first ? file.GetGreaterOrEqual(key_number, key, record.data(), length)
                   : file.GetNext(key_number, key, record.data(), length);
    }
    return first ? file.GetLessOrEqual(key_number, key, record.data(), length)
                 : file.GetPrevious(key_number, key, record.data(), length);
  });
  // A failed get leaves the engine's current record where it was.
  fcb.at_saved_position = status == 0 || (!first && status == kEndOfFile);
  if (status == kEndOfFile) fcb.key_buffer[0] = kEndOfFileKey;
  if (status != 0) return status;
  return Retried([&] { return file.GetPosition(&fcb.saved_position); });
}

}  // namespace ov::store
