// The record file the record manager benchmarks measure on either engine: 100,000 records of
// 400 bytes with three keys, registered in BTPARMS.SYS and open through the record manager
// interface, and the reads through that interface that they time.
//
// Record layout: 0 envelope (400), 2 key 0 "%010d" (unique), 12 key 1, a company name of 20
// bytes (20 records each), 32 key 2, a date of 8 bytes (duplicates), then filler.

#ifndef OV_BENCH_BENCH_FILE_H_
#define OV_BENCH_BENCH_FILE_H_

#include <benchmark/benchmark.h>
#include <errno.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/coding.h"
#include "store/parameter_file.h"
#include "store/record_manager.h"

namespace ov::bench {

constexpr int kRecords = 100000;
constexpr int kRecordSize = 400;

// Ends the benchmark program with a message when ok is false.
inline void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "%s: %s failed\n", program_invocation_short_name, what);
    std::exit(1);
  }
}

// Key 0 of the i-th generated record.
inline std::string Key0(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "%010d", i);
  return text;
}

inline std::vector<Byte> MakeRecord(const std::string& key0, int i) {
  std::vector<Byte> record(kRecordSize, 'x');
  EncodeFixed16(ByteSpan(record), kRecordSize);
  PutText(ByteSpan(record).subspan(2, 10), key0);
  char text[32];
  std::snprintf(text, sizeof text, "COMPANY %05d", (i * 7919) % (kRecords / 20));
  PutText(ByteSpan(record).subspan(12, 20), text);
  std::snprintf(text, sizeof text, "%08d", 20200101 + i % 3650);
  PutText(ByteSpan(record).subspan(32, 8), text);
  return record;
}

// 65,536 keys of generated records in a fixed random order.
inline std::vector<std::string> RandomKeys() {
  std::mt19937 random(42);
  std::vector<std::string> keys;
  for (int i = 0; i < 65536; ++i) keys.push_back(Key0(static_cast<int>(random() % kRecords)));
  return keys;
}

// New keys above every generated one, a fresh run of them for each benchmark run.
inline std::string NewKey(int run, long i) {
  char text[48];
  std::snprintf(text, sizeof text, "N%d%08ld", run, i);
  return text;
}

// Registers BENCH.DAT of the directory dir in a new BTPARMS.SYS there and opens it through
// the record manager interface (after Initialise).
inline store::Handle OpenBenchFile(const std::string& dir) {
  using namespace ov::store;
  std::string parameters = dir + "\\BTPARMS.SYS";
  Check(
      CreateFile(parameters, kParameterKeyLength, kParameterRecordSize, kParameterRecordSize) == 0,
      "create BTPARMS.SYS");
  Initialise();
  Handle handle = 0;
  Check(OpenFile(parameters, kOpenNormal, &handle) == 0, "open BTPARMS.SYS");
  ParameterRecord entry = EncodeParameterEntry("BENCH.DAT", {10, kRecordSize, kRecordSize});
  Check(WriteRecord(handle, ParameterKey("BENCH.DAT"), entry) == 0, "BTPARMS.SYS entry");
  std::string data_path = dir + "\\BENCH.DAT";
  Handle data = 0;
  Check(OpenFile(data_path, kOpenNormal, &data) == 0, "open BENCH.DAT");
  return data;
}

// Read next along a key through the interface, starting over at the end.
inline void ReadNextOurs(benchmark::State& state, store::Handle data, int key_number) {
  std::vector<Byte> buffer(kRecordSize);
  Check(store::Start(data, key_number, "") == 4, "start");
  for (auto _ : state) {
    store::Status status = store::ReadNext(data, buffer);
    if (status == 9) {
      (void)store::Start(data, key_number, "");
      status = store::ReadNext(data, buffer);
    }
    if (status != 0) state.SkipWithError("read next failed");
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetItemsProcessed(state.iterations());
}

// Reads of random records by key 0 through the interface.
inline void ReadRecordOurs(benchmark::State& state, store::Handle data) {
  const std::vector<std::string> keys = RandomKeys();
  std::vector<Byte> buffer(kRecordSize);
  std::size_t i = 0;
  for (auto _ : state) {
    if (store::ReadRecord(data, keys[i++ & 65535], buffer) != 0) {
      state.SkipWithError("read failed");
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace ov::bench

#endif  // OV_BENCH_BENCH_FILE_H_
