// Helpers for the record manager tests: records as strings, whole scans as one string.

#ifndef OV_TESTS_PLATFORM_RECMAN_RECMAN_TESTING_H_
#define OV_TESTS_PLATFORM_RECMAN_RECMAN_TESTING_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/recman/engine.h"
#include "platform/recman/pg_setting.h"
#include "platform/recman/read_ahead.h"
#include "testing/engines.h"

namespace ov::recman::testing {

inline Engine& E() { return SqliteEngine(); }

// The engine of a record file, chosen as the store chooses: the PostgreSQL engine where the
// directory names a server.
inline Engine& EngineAt(const std::string& path) {
  PgSetting setting;
  return ReadPgSetting(path, &setting) == kFileNotFound ? SqliteEngine() : PgEngine();
}

using ov::testing::EngineCase;
using ov::testing::EngineName;
using ov::testing::kEngines;
using ov::testing::UseEngine;

// While it lives, read-ahead outlasts any test, so that only writes and other gets end it,
// never the clock.
class LastingReadAhead {
 public:
  LastingReadAhead() { TEST_SetReadAheadLifetime(std::chrono::hours(1)); }
  ~LastingReadAhead() { TEST_SetReadAheadLifetime(kReadAheadLifetime); }
  LastingReadAhead(const LastingReadAhead&) = delete;
  LastingReadAhead& operator=(const LastingReadAhead&) = delete;
};

inline KeySpec Key(std::uint16_t position, std::uint16_t length, std::uint16_t flags = 0) {
  return KeySpec{{KeySegment{position, length, flags}}};
}

// A case-folding collating table: lower-case letters sort as upper case.
inline std::array<std::uint8_t, 256> UpperTable() {
  std::array<std::uint8_t, 256> table;
  for (int b = 0; b < 256; ++b)
    table[b] = static_cast<std::uint8_t>(b >= 'a' && b <= 'z' ? b - 32 : b);
  return table;
}

// Opens with the engine of the path's directory.
inline std::unique_ptr<File> OpenOrDie(const std::string& path, int mode = kOpenNormal) {
  std::unique_ptr<File> file;
  Status status = EngineAt(path).Open(path, mode, &file);
  if (status != kOk) file.reset();
  return file;
}

inline Status Insert(File& file, const std::string& record, int key_number = 0) {
  std::uint8_t key[kMaxKeyLength];
  return file.Insert(reinterpret_cast<const std::uint8_t*>(record.data()),
                     static_cast<std::uint16_t>(record.size()), key_number, key);
}

inline Status Update(File& file, const std::string& record, int key_number = 0) {
  std::uint8_t key[kMaxKeyLength];
  return file.Update(reinterpret_cast<const std::uint8_t*>(record.data()),
                     static_cast<std::uint16_t>(record.size()), key_number, key);
}

inline Status Write(File& file, const std::string& record) {
  std::uint8_t key[kMaxKeyLength];
  return file.Write(reinterpret_cast<const std::uint8_t*>(record.data()),
                    static_cast<std::uint16_t>(record.size()), 0, key);
}

// The operations that read a record, named for the helpers below.
enum class Op { kEqual, kNext, kPrevious, kGreaterOrEqual, kLessOrEqual, kFirst, kLast, kLock };

// Runs a get with key (for the operations that take one) and returns the record, or
// "status N" when it fails.
inline std::string Get(File& file, Op op, int key_number, const std::string& key = "") {
  std::uint8_t key_buffer[kMaxKeyLength] = {};
  std::copy(key.begin(), key.end(), key_buffer);
  std::vector<std::uint8_t> data(65535);
  std::uint16_t length = static_cast<std::uint16_t>(data.size());
  Status status = kInvalidOperation;
  switch (op) {
    case Op::kEqual:
      status = file.GetEqual(key_number, key_buffer, data.data(), &length);
      break;
    case Op::kNext:
      status = file.GetNext(key_number, key_buffer, data.data(), &length);
      break;
    case Op::kPrevious:
      status = file.GetPrevious(key_number, key_buffer, data.data(), &length);
      break;
    case Op::kGreaterOrEqual:
      status = file.GetGreaterOrEqual(key_number, key_buffer, data.data(), &length);
      break;
    case Op::kLessOrEqual:
      status = file.GetLessOrEqual(key_number, key_buffer, data.data(), &length);
      break;
    case Op::kFirst:
      status = file.GetFirst(key_number, key_buffer, data.data(), &length);
      break;
    case Op::kLast:
      status = file.GetLast(key_number, key_buffer, data.data(), &length);
      break;
    case Op::kLock:
      status = file.GetEqualLock(key_number, key_buffer, data.data(), &length);
      break;
  }
  if (status != kOk) return "status " + std::to_string(status);
  return std::string(reinterpret_cast<const char*>(data.data()), length);
}

// Every record along a key, "|" between records; backward from the last when asked.
inline std::string Scan(File& file, int key_number, bool backward = false) {
  std::string out;
  std::string record = Get(file, backward ? Op::kLast : Op::kFirst, key_number);
  while (record.rfind("status ", 0) != 0) {
    if (!out.empty()) out += "|";
    out += record;
    record = Get(file, backward ? Op::kPrevious : Op::kNext, key_number);
  }
  if (record != "status 9") out += "<" + record + ">";
  return out;
}

}  // namespace ov::recman::testing

#endif  // OV_TESTS_PLATFORM_RECMAN_RECMAN_TESTING_H_
