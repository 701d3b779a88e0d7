// Sort files: entries of a 4-byte record position and a sort key, read as if they were the
// data file in another order.
//
//   offset      width       field
//        0          4       position of a record in the data file
//        4          key     the sort key (key 0)
//        4 + key    1       zero

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "platform/coding.h"
#include "store/file_table.h"
#include "store/record_manager.h"
#include "store/retry.h"
#include "store/sort_entries.h"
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

namespace {

// Inserts the entry of key_length bytes of key pointing at position into the sort file.
Status InsertSortEntry(FileControlBlock& sort, recman::Position position, const std::uint8_t* key) {
  sort.at_saved_position = false;
  const int key_length = sort.key_length;
  std::vector<std::uint8_t> entry(
      std::max<std::size_t>(sort.record_buffer_length, kSortKeyOffset + key_length + 1), 0);
  EncodeFixed32(ByteSpan(entry.data() + kSortPositionOffset, 4), position);
  std::memcpy(entry.data() + kSortKeyOffset, key, key_length);
  KeyBuffer key_buffer;
  return Retried([&] {
    return sort.file->Insert(entry.data(), static_cast<std::uint16_t>(entry.size()), 0,
                             key_buffer.data());
  });
}

}  // namespace

Status AddSortEntry(Handle data_handle, Handle sort_handle, std::string_view key) {
  FileControlBlock* data = Entry(data_handle);
  FileControlBlock* sort = Entry(sort_handle);
  if (data == nullptr || sort == nullptr) return kBadHandle;
  if (sort->open_mode == kOpenReadOnly) return kReadOnly;
  const KeyBuffer sort_key = BuildKey(key, sort->key_length);
  return InsertSortEntry(*sort, data->saved_position, sort_key.data());
}

Status SortEntries::Add(Handle data_handle, Handle sort_handle, std::string_view key) {
  FileControlBlock* data = Entry(data_handle);
  FileControlBlock* sort = Entry(sort_handle);
  if (data == nullptr || sort == nullptr) return kBadHandle;
  if (sort->open_mode == kOpenReadOnly) return kReadOnly;
  key_length_ = static_cast<std::size_t>(sort->key_length);
  const KeyBuffer sort_key = BuildKey(key, sort->key_length);
  keys_.insert(keys_.end(), sort_key.begin(), sort_key.begin() + key_length_);
  positions_.push_back(data->saved_position);
  return 0;
}

Status SortEntries::Flush(Handle sort_handle) {
  FileControlBlock* sort = Entry(sort_handle);
  if (sort == nullptr) return kBadHandle;
  std::vector<std::size_t> order(positions_.size());
  std::iota(order.begin(), order.end(), 0);
  const std::uint8_t* keys = keys_.data();
  const std::size_t n = key_length_;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::memcmp(keys + a * n, keys + b * n, n) < 0;
  });
  Status status = 0;
  for (std::size_t i = 0; status == 0 && i < order.size(); ++i) {
    status = InsertSortEntry(*sort, positions_[order[i]], keys + order[i] * n);
  }
  keys_.clear();
  positions_.clear();
  return status;
}

}  // namespace ov::store
