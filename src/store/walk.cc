#include "store/walk.h"

#include "store/retry.h"

namespace ov::store {
namespace {

constexpr std::uint8_t kEndOfFileKey = 255;

// The first read after a ReadRecord: that record again, along key_number.
Status ReadRecordAgain(FileControlBlock& fcb, int key_number, RecordBuffer& record,
                       std::uint16_t* length) {
  fcb.first_read = false;
  fcb.read_record_first = false;
  Status status = Retried([&] {
    *length = record.capacity();
    return fcb.file->GetDirect(fcb.saved_position, key_number, fcb.key_buffer.data(), record.data(),
                               length);
  });
  fcb.at_saved_position = status == 0;
  return status;
}

}  // namespace

Status WalkStep(FileControlBlock& fcb, int key_number, Direction direction, Reading reading,
                RecordBuffer& record, std::uint16_t* length) {
  recman::File& file = *fcb.file;
  if (fcb.first_read && fcb.read_record_first) {
    // A record deleted since is gone from its position: the read goes by its key instead.
    Status status = ReadRecordAgain(fcb, key_number, record, length);
    if (status != recman::kInvalidRecordAddress) return status;
    fcb.first_read = true;
  }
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
    const bool key_only = reading == Reading::kKeyOnly;
    if (direction == Direction::kNext) {
      if (first) return file.GetGreaterOrEqual(key_number, key, record.data(), length);
      return key_only ? file.GetNextKeyOnly(key_number, key)
                      : file.GetNext(key_number, key, record.data(), length);
    }
    if (first) return file.GetLessOrEqual(key_number, key, record.data(), length);
    return key_only ? file.GetPreviousKeyOnly(key_number, key)
                    : file.GetPrevious(key_number, key, record.data(), length);
  });
  // A failed get leaves the engine's current record where it was.
  fcb.at_saved_position = status == 0 || (!first && status == kEndOfFile);
  if (status == kEndOfFile) fcb.key_buffer[0] = kEndOfFileKey;
  if (status != 0) return status;
  return Retried([&] { return file.GetPosition(&fcb.saved_position); });
}

}  // namespace ov::store
