// The record manager interface on a file of 100,000 records of 400 bytes with three keys,
// each measurement beside a plain-SQLite baseline doing the same work (one table with an
// index per key, prepared statements, WAL, the same synchronous setting). At the end the
// ratio ours / baseline of each pair is printed. The file is described in bench_file.h.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_file.h"
#include "platform/coding.h"
#include "platform/recman/engine.h"
#include "ratio_reporter.h"
#include "store/record_manager.h"

namespace {

using namespace ov;
using namespace ov::store;
using namespace ov::bench;

constexpr int kSortKeyLength = 30;  // company name and record number

sqlite3* OpenBaseline(const std::string& path, const char* synchronous) {
  sqlite3* db = nullptr;
  Check(sqlite3_open(path.c_str(), &db) == SQLITE_OK, "sqlite3_open");
  sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, synchronous, nullptr, nullptr, nullptr);
  return db;
}

sqlite3_stmt* Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  Check(
      sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) == SQLITE_OK,
      sql);
  return statement;
}

// The two databases, built once.
struct Fixture {
  std::filesystem::path dir;
  Handle data = 0;
  sqlite3* baseline = nullptr;

  Fixture() {
    char pattern[] = "/tmp/ov-store-bench-XXXXXX";
    dir = mkdtemp(pattern);
    std::filesystem::current_path(dir);

    recman::FileSpec spec;
    spec.record_length = kRecordSize;
    spec.page_size = 4096;
    // UPPER.ALT of the current directory, for the sort files created through the interface.
    std::string upper_alt =
        "\xAC"
        "UPPER   ";
    for (int c = 0; c < 256; ++c) {
      spec.alternate[c] = static_cast<std::uint8_t>(std::toupper(c));
      upper_alt += static_cast<char>(spec.alternate[c]);
    }
    std::ofstream("UPPER.ALT", std::ios::binary) << upper_alt;
    spec.keys.push_back({{{2, 10, recman::kKeyAlternate}}});
    spec.keys.push_back({{{12, 20, recman::kKeyAlternate | recman::kKeyDuplicates}}});
    spec.keys.push_back({{{32, 8, recman::kKeyDuplicates}}});
    recman::Engine& engine = recman::SqliteEngine();
    Check(engine.Create((dir / "BENCH.DAT").string(), spec) == 0, "create");
    {
      std::unique_ptr<recman::File> file;
      Check(engine.Open((dir / "BENCH.DAT").string(), recman::kOpenNormal, &file) == 0, "open");
      std::array<std::uint8_t, recman::kMaxKeyLength> key{};
      for (int i = 0; i < kRecords; ++i) {
        std::vector<Byte> record = MakeRecord(Key0(i), i);
        Check(file->Insert(record.data(), kRecordSize, 0, key.data()) == 0, "insert");
      }
    }
    data = OpenBenchFile(dir.string());

    baseline = OpenBaseline((dir / "baseline.db").string(), "PRAGMA synchronous = NORMAL");
    sqlite3_exec(baseline,
                 "CREATE TABLE t(id INTEGER PRIMARY KEY, k0 BLOB NOT NULL UNIQUE, "
                 "k1 BLOB NOT NULL, k2 BLOB NOT NULL, data BLOB NOT NULL);"
                 "CREATE INDEX t1 ON t(k1, id); CREATE INDEX t2 ON t(k2, id); BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = Prepare(baseline, "INSERT INTO t(k0, k1, k2, data) VALUES(?,?,?,?)");
    for (int i = 0; i < kRecords; ++i) BaselineInsert(insert, MakeRecord(Key0(i), i));
    sqlite3_finalize(insert);
    Check(sqlite3_exec(baseline, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "commit");
  }
  ~Fixture() {
    (void)CloseAll();
    sqlite3_close(baseline);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  static void BaselineInsert(sqlite3_stmt* insert, const std::vector<Byte>& record) {
    sqlite3_bind_blob(insert, 1, record.data() + 2, 10, SQLITE_STATIC);
    sqlite3_bind_blob(insert, 2, record.data() + 12, 20, SQLITE_STATIC);
    sqlite3_bind_blob(insert, 3, record.data() + 32, 8, SQLITE_STATIC);
    sqlite3_bind_blob(insert, 4, record.data(), kRecordSize, SQLITE_STATIC);
    Check(sqlite3_step(insert) == SQLITE_DONE, "baseline insert");
    sqlite3_reset(insert);
  }
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void SequentialOurs(benchmark::State& state, int key_number) {
  ReadNextOurs(state, TheFixture().data, key_number);
}

void SequentialBaseline(benchmark::State& state, int key_number) {
  Fixture& f = TheFixture();
  sqlite3_stmt* scan = Prepare(f.baseline, key_number == 0 ? "SELECT data FROM t ORDER BY k0"
                                                           : "SELECT data FROM t ORDER BY k1, id");
  std::vector<Byte> buffer(kRecordSize);
  for (auto _ : state) {
    int rc = sqlite3_step(scan);
    if (rc == SQLITE_DONE) {
      sqlite3_reset(scan);
      rc = sqlite3_step(scan);
    }
    if (rc != SQLITE_ROW) state.SkipWithError("step failed");
    std::memcpy(buffer.data(), sqlite3_column_blob(scan, 0), sqlite3_column_bytes(scan, 0));
    benchmark::DoNotOptimize(buffer.data());
  }
  sqlite3_finalize(scan);
  state.SetItemsProcessed(state.iterations());
}

void RandomReadOurs(benchmark::State& state) { ReadRecordOurs(state, TheFixture().data); }

void RandomReadBaseline(benchmark::State& state) {
  Fixture& f = TheFixture();
  const std::vector<std::string> keys = RandomKeys();
  sqlite3_stmt* lookup = Prepare(f.baseline, "SELECT data FROM t WHERE k0 = ?");
  std::vector<Byte> buffer(kRecordSize);
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& key = keys[i++ & 65535];
    sqlite3_bind_blob(lookup, 1, key.data(), 10, SQLITE_STATIC);
    if (sqlite3_step(lookup) != SQLITE_ROW) state.SkipWithError("lookup failed");
    std::memcpy(buffer.data(), sqlite3_column_blob(lookup, 0), sqlite3_column_bytes(lookup, 0));
    sqlite3_reset(lookup);
    benchmark::DoNotOptimize(buffer.data());
  }
  sqlite3_finalize(lookup);
  state.SetItemsProcessed(state.iterations());
}

// The record count, which the interface reads on every open.
void StatisticsOurs(benchmark::State& state) {
  Fixture& f = TheFixture();
  for (auto _ : state) {
    if (FileStatistics(f.data) != 0) state.SkipWithError("statistics failed");
    benchmark::DoNotOptimize(RecordCount(f.data));
  }
  state.SetItemsProcessed(state.iterations());
}

void StatisticsBaseline(benchmark::State& state) {
  Fixture& f = TheFixture();
  sqlite3_stmt* count = Prepare(f.baseline, "SELECT count(*) FROM t");
  for (auto _ : state) {
    if (sqlite3_step(count) != SQLITE_ROW) state.SkipWithError("count failed");
    benchmark::DoNotOptimize(sqlite3_column_int64(count, 0));
    sqlite3_reset(count);
  }
  sqlite3_finalize(count);
  state.SetItemsProcessed(state.iterations());
}

void InsertOurs(benchmark::State& state) {
  static int run = 0;
  ++run;
  Fixture& f = TheFixture();
  long i = 0;
  for (auto _ : state) {
    std::string key = NewKey(run, i++);
    if (WriteRecord(f.data, key, MakeRecord(key, static_cast<int>(i))) != 0) {
      state.SkipWithError("write failed");
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void InsertBaseline(benchmark::State& state) {
  static int run = 0;
  ++run;
  Fixture& f = TheFixture();
  sqlite3_stmt* insert = Prepare(f.baseline, "INSERT INTO t(k0, k1, k2, data) VALUES(?,?,?,?)");
  long i = 0;
  for (auto _ : state) {
    std::string key = NewKey(run, i++);
    Fixture::BaselineInsert(insert, MakeRecord(key, static_cast<int>(i)));
  }
  sqlite3_finalize(insert);
  state.SetItemsProcessed(state.iterations());
}

// Builds a sort file over every record (read next on key 0, add sort entry with the company
// name and record number) and reads the records back in its order.
void SortFileOurs(benchmark::State& state) {
  Fixture& f = TheFixture();
  std::string sort_path = f.dir.string() + "\\NNNP8.SRT";
  std::vector<Byte> buffer(kRecordSize);
  for (auto _ : state) {
    Check(CreateFile(sort_path, kSortKeyLength, 0, 0) == 0, "create sort file");
    std::string path = sort_path;
    Handle sort = 0;
    Check(OpenFile(path, kOpenNormal, &sort) == 0, "open sort file");
    (void)Start(f.data, 0, "");
    long n = 0;
    while (ReadNext(f.data, buffer) == 0) {
      std::string key(reinterpret_cast<const char*>(buffer.data() + 12), 20);
      key.append(reinterpret_cast<const char*>(buffer.data() + 2), 10);
      Check(AddSortEntry(f.data, sort, key) == 0, "add sort entry");
      ++n;
    }
    (void)Start(sort, 0, "");
    long read = 0;
    while (ReadNextViaSortFile(f.data, sort, buffer) == 0) ++read;
    Check(read == n, "sort file read back");
    (void)CloseFile(sort);
    state.counters["entries"] = static_cast<double>(n);
  }
}

void SortFileBaseline(benchmark::State& state) {
  Fixture& f = TheFixture();
  std::vector<Byte> buffer(kRecordSize);
  sqlite3_stmt* scan = Prepare(f.baseline, "SELECT id, k1, k0 FROM t ORDER BY k0");
  sqlite3_stmt* fetch = Prepare(f.baseline, "SELECT data FROM t WHERE id = ?");
  for (auto _ : state) {
    std::string path = (f.dir / "baseline-sort.db").string();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    sqlite3* sort = OpenBaseline(path, "PRAGMA synchronous = OFF");
    sqlite3_exec(sort, "CREATE TABLE s(k BLOB PRIMARY KEY, pos INTEGER NOT NULL) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = Prepare(sort, "INSERT INTO s VALUES(?, ?)");
    long n = 0;
    while (sqlite3_step(scan) == SQLITE_ROW) {
      std::string key(static_cast<const char*>(sqlite3_column_blob(scan, 1)), 20);
      key.append(static_cast<const char*>(sqlite3_column_blob(scan, 2)), 10);
      sqlite3_bind_blob(insert, 1, key.data(), kSortKeyLength, SQLITE_STATIC);
      sqlite3_bind_int64(insert, 2, sqlite3_column_int64(scan, 0));
      Check(sqlite3_step(insert) == SQLITE_DONE, "baseline sort insert");
      sqlite3_reset(insert);
      ++n;
    }
    sqlite3_reset(scan);
    sqlite3_stmt* walk = Prepare(sort, "SELECT pos FROM s ORDER BY k");
    long read = 0;
    while (sqlite3_step(walk) == SQLITE_ROW) {
      sqlite3_bind_int64(fetch, 1, sqlite3_column_int64(walk, 0));
      Check(sqlite3_step(fetch) == SQLITE_ROW, "baseline fetch");
      std::memcpy(buffer.data(), sqlite3_column_blob(fetch, 0), sqlite3_column_bytes(fetch, 0));
      sqlite3_reset(fetch);
      ++read;
    }
    Check(read == n, "baseline sort read back");
    sqlite3_finalize(walk);
    sqlite3_finalize(insert);
    sqlite3_close(sort);
    state.counters["entries"] = static_cast<double>(n);
  }
  sqlite3_finalize(scan);
  sqlite3_finalize(fetch);
}

// Registered in this order: the inserts come last, so that the scans and the sort file see
// exactly the generated records.
void Register() {
  for (int key : {0, 1}) {
    std::string name = key == 0 ? "ReadNext/key0" : "ReadNext/key1-duplicates";
    benchmark::RegisterBenchmark((name + "/ours").c_str(), SequentialOurs, key);
    benchmark::RegisterBenchmark((name + "/baseline").c_str(), SequentialBaseline, key);
  }
  benchmark::RegisterBenchmark("ReadRecord/random/ours", RandomReadOurs);
  benchmark::RegisterBenchmark("ReadRecord/random/baseline", RandomReadBaseline);
  benchmark::RegisterBenchmark("FileStatistics/ours", StatisticsOurs);
  benchmark::RegisterBenchmark("FileStatistics/baseline", StatisticsBaseline);
  for (auto* run :
       {benchmark::RegisterBenchmark("SortFile/build-and-read/ours", SortFileOurs),
        benchmark::RegisterBenchmark("SortFile/build-and-read/baseline", SortFileBaseline)}) {
    run->Unit(benchmark::kMillisecond)->Iterations(2);
  }
  benchmark::RegisterBenchmark("WriteRecord/insert/ours", InsertOurs);
  benchmark::RegisterBenchmark("WriteRecord/insert/baseline", InsertBaseline);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Register();
  TheFixture();
  ov::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
