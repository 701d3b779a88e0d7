// The records of an installation's files read and written through the engine, for tests that
// check what a program left behind or give it records to start from.

#ifndef OV_TESTS_E2E_DEMO_RECORDS_H_
#define OV_TESTS_E2E_DEMO_RECORDS_H_

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/recman/engine.h"
#include "store/record_manager.h"

namespace ov::testing {

inline std::unique_ptr<recman::File> OpenRecords(const std::string& path) {
  std::unique_ptr<recman::File> f;
  if (store::EngineFor(path).Open(path, recman::kOpenNormal, &f) != 0) return nullptr;
  return f;
}

// The record of the file at `path` with key 0 `key`; "" when there is none.
inline std::string GetRecord(const std::string& path, const std::string& key) {
  std::unique_ptr<recman::File> f = OpenRecords(path);
  if (!f) return "";
  std::vector<std::uint8_t> key_buffer(recman::kMaxKeyLength, 0), data(13310, 0);
  std::copy(key.begin(), key.end(), key_buffer.begin());
  std::uint16_t length = static_cast<std::uint16_t>(data.size());
  if (f->GetEqual(0, key_buffer.data(), data.data(), &length) != 0) return "";
  return std::string(data.begin(), data.begin() + length);
}

// Every record of the file, in key order.
inline std::vector<std::string> AllRecords(const std::string& path) {
  std::vector<std::string> records;
  std::unique_ptr<recman::File> f = OpenRecords(path);
  if (!f) return {};
  std::vector<std::uint8_t> key_buffer(recman::kMaxKeyLength, 0), data(13310, 0);
  std::uint16_t length = static_cast<std::uint16_t>(data.size());
  for (recman::Status status = f->GetFirst(0, key_buffer.data(), data.data(), &length); status == 0;
       status = f->GetNext(0, key_buffer.data(), data.data(), &length)) {
    records.emplace_back(data.begin(), data.begin() + length);
    length = static_cast<std::uint16_t>(data.size());
  }
  return records;
}

// Deletes the record with key 0 `key`; false when there is none.
inline bool DeleteRecord(const std::string& path, const std::string& key) {
  std::unique_ptr<recman::File> f = OpenRecords(path);
  if (!f) return false;
  std::vector<std::uint8_t> key_buffer(recman::kMaxKeyLength, 0), data(13310, 0);
  std::copy(key.begin(), key.end(), key_buffer.begin());
  std::uint16_t length = static_cast<std::uint16_t>(data.size());
  return f->GetEqual(0, key_buffer.data(), data.data(), &length) == 0 && f->Delete() == 0;
}

// Inserts the record (its envelope and keys as the file holds them); false when it cannot be.
inline bool InsertRecord(const std::string& path, const std::string& record) {
  std::unique_ptr<recman::File> f = OpenRecords(path);
  if (!f) return false;
  std::vector<std::uint8_t> key_buffer(recman::kMaxKeyLength, 0);
  return f->Insert(reinterpret_cast<const std::uint8_t*>(record.data()),
                   static_cast<std::uint16_t>(record.size()), 0, key_buffer.data()) == 0;
}

// `width` bytes of a record from `offset`, trailing blanks and zero bytes removed; "<short>"
// when the record ends before them.
inline std::string Text(const std::string& record, std::size_t offset, std::size_t width) {
  if (record.size() < offset + width) return "<short>";
  std::string text = record.substr(offset, width);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

// The 16-bit little-endian word of a record at `offset`.
inline int Word(const std::string& record, std::size_t offset) {
  return static_cast<unsigned char>(record[offset]) | static_cast<unsigned char>(record[offset + 1])
                                                          << 8;
}

}  // namespace ov::testing

#endif  // OV_TESTS_E2E_DEMO_RECORDS_H_
