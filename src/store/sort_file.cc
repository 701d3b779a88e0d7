// Sort files: entries of a 4-byte record position and a sort key, read as if they were the
// data file in another order.
//
//   offset      width       field
//        0          4       position of a record in the data file
//        4          key     the sort key (key 0)
//        4 + key    1       zero

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/coding.h"
#include "store/file_table.h"
#include "store/record_manager.h"
#include "store/retry.h"
#include "store/walk.h"

namespace ov::store {
namespace {

constexpr std::size_t kSortPositionOffset = 0;
constexpr std::size_t kSortKeyOffset = 4;

Status ReadViaSortFile(Handle data_handle, Handle sort_handle, Direction direction,
                       std::span<std::uint8_t> buffer) {
  FileControlBlock* data = Entry(data_handle);
  FileControlBlock* sort = Entry(sort_handle);
  if (data == nullptr || sort == nullptr) return kBadHandle;
  // Forwards along key 0, backwards along the sort file's key number.
  const int key_number = direction == Direction::kNext ? 0 : sort->key_number;

  RecordBuffer entry(*sort);
  std::uint16_t length = 0;
  Status status = WalkStep(*sort, key_number, direction, Reading::kRecord, entry, &length);
  if (status != 0) return status;
  if (length < kSortKeyOffset) return recman::kIoError;  // not a sort entry
  const recman::Position position =
      DecodeFixed32(ConstByteSpan(entry.data() + kSortPositionOffset, 4));

  RecordBuffer record(*data);
  data->at_saved_position = false;
  status = Retried([&] {
    length = record.capacity();
    return data->file->GetDirect(position, 0, data->key_buffer.data(), record.data(), &length);
  });
  if (status == 0) CopyRecord(record.data(), length, buffer);
  return status;
}

}  // namespace

Status ReadNextViaSortFile(Handle data, Handle sort, std::span<std::uint8_t> buffer) {
  return ReadViaSortFile(data, sort, Direction::kNext, buffer);
}

Status ReadPreviousViaSortFile(Handle data, Handle sort, std::span<std::uint8_t> buffer) {
  return ReadViaSortFile(data, sort, Direction::kPrevious, buffer);
}

Status AddSortEntry(Handle data_handle, Handle sort_handle, std::string_view key) {
  FileControlBlock* data = Entry(data_handle);
  FileControlBlock* sort = Entry(sort_handle);
  if (data == nullptr || sort == nullptr) return kBadHandle;
  if (sort->open_mode == kOpenReadOnly) return kReadOnly;
  sort->at_saved_position = false;
  const int key_length = sort->key_length;
  std::vector<std::uint8_t> entry(
      std::max<std::size_t>(sort->record_buffer_length, kSortKeyOffset + key_length + 1), 0);
  EncodeFixed32(ByteSpan(entry.data() + kSortPositionOffset, 4), data->saved_position);
  KeyBuffer sort_key = BuildKey(key, key_length);
  std::memcpy(entry.data() + kSortKeyOffset, sort_key.data(), key_length);
  return Retried([&] {
    return sort->file->Insert(entry.data(), static_cast<std::uint16_t>(entry.size()), 0,
                              sort_key.data());
  });
}

}  // namespace ov::store
