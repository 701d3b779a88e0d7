#include "store/file_table.h"

#include <algorithm>
#include <cstring>

#include "platform/coding.h"

namespace ov::store {

FileControlBlock* Entry(Handle handle) {
  if (handle < kFirstHandle || handle > kLastHandle) return nullptr;
  return Table()[handle].get();
}

std::array<std::unique_ptr<FileControlBlock>, kLastHandle + 1>& Table() {
  static std::array<std::unique_ptr<FileControlBlock>, kLastHandle + 1> table;
  return table;
}

bool& Initialised() {
  static bool initialised = false;
  return initialised;
}

recman::Engine& TheEngine() { return recman::SqliteEngine(); }

recman::Engine& EngineFor(const std::string&) { return TheEngine(); }

KeyBuffer BuildKey(std::string_view text, int length) {
  KeyBuffer key{};
  std::size_t n =
      std::min({text.find('\0'), text.size(), static_cast<std::size_t>(length), key.size()});
  std::memcpy(key.data(), text.data(), n);
  return key;
}

std::string KeyText(const KeyBuffer& key, int length) {
  int n = std::clamp(length, 0, static_cast<int>(key.size()));
  return GetText(ConstByteSpan(key.data(), n));
}

RecordBuffer::RecordBuffer(const FileControlBlock& fcb)
    : capacity_(static_cast<std::uint16_t>(std::clamp(fcb.record_buffer_length, 1, 65535))),
      data_(std::make_unique_for_overwrite<std::uint8_t[]>(capacity_)) {}

void CopyRecord(const std::uint8_t* record, std::uint16_t length, std::span<std::uint8_t> out) {
  if (out.empty() || length < 2) return;
  std::size_t n =
      std::min<std::size_t>({DecodeFixed16(ConstByteSpan(record, 2)), length, out.size()});
  std::memcpy(out.data(), record, n);
}

}  // namespace ov::store
