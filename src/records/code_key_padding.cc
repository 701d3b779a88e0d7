#include "records/code_key_padding.h"

#include <algorithm>
#include <string>
#include <vector>

#include "records/code_record.h"

namespace ov::records {

namespace {

constexpr std::size_t kKeyOffset = 2;

// The keys of `p3` that zero bytes pad, as text (up to the first zero byte).
store::Status ZeroPaddedKeys(store::Handle p3, std::vector<std::string>* keys) {
  store::Status status = store::Start(p3, 0, "");
  if (status != 0 && status != store::kKeyNotFound) return status;
  std::string key;
  while ((status = store::ReadNextKey(p3, &key)) == 0) {
    if (key.size() < kCodeKeyWidth) keys->push_back(key);
  }
  return status == store::kEndOfFile ? 0 : status;
}

}  // namespace

store::Status PadCodeKeys(store::Handle p3) {
  std::vector<std::string> keys;
  store::Status status = ZeroPaddedKeys(p3, &keys);
  if (status != 0 || keys.empty()) return status;
  if ((status = store::BeginBulk(p3)) != 0) return status;
  std::vector<Byte> record(std::max<std::size_t>(store::RecordLength(p3), kCodeKeyWidth + 2));
  for (const std::string& key : keys) {
    std::string padded = key;
    padded.resize(kCodeKeyWidth, ' ');
    std::fill(record.begin(), record.end(), 0);
    status = store::ReadRecord(p3, key, record);
    if (status == store::kKeyNotFound) continue;  // another user padded it meanwhile
    if (status != 0) break;
    status = store::ReadRecord(p3, padded, {});
    if (status == 0) continue;
    if (status != store::kKeyNotFound) break;
    std::copy(padded.begin(), padded.end(), record.begin() + kKeyOffset);
    if ((status = store::WriteRecord(p3, padded, record)) != 0) break;
    if ((status = store::DeleteRecord(p3, key)) != 0) break;
  }
  const store::Status ended = store::EndBulk(p3);
  return status != 0 && status != store::kKeyNotFound ? status : ended;
}

}  // namespace ov::records
