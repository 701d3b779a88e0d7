// ovfile load of 100,000 records of 400 bytes with three keys into a new file, the program
// run as a child with the records on its standard input, beside a plain-SQLite baseline
// inserting the same records into a new database in one transaction (one table with an
// index per key, a prepared statement, WAL, the same synchronous setting). At the end the
// ratio ours / baseline is printed.
//
// Record layout: 0 envelope (400), 2 key 0 "%010d" (unique), 12 key 1, a company name of 20
// bytes (20 records each), 32 key 2, a date of 8 bytes (duplicates), then filler.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ovfile/escape.h"
#include "platform/recman/engine.h"
#include "ratio_reporter.h"

namespace {

using namespace ov;

constexpr int kRecords = 100000;
constexpr int kRecordSize = 400;

std::string MakeRecord(int i) {
  std::string record(kRecordSize, 'x');
  record[0] = static_cast<char>(kRecordSize & 0xff);
  record[1] = static_cast<char>(kRecordSize >> 8);
  char text[32];
  std::snprintf(text, sizeof text, "%010d", i);
  record.replace(2, 10, text);
  std::snprintf(text, sizeof text, "COMPANY %05d       ", (i * 7919) % (kRecords / 20));
  record.replace(12, 20, text, 20);
  std::snprintf(text, sizeof text, "%08d", 20200101 + i % 3650);
  record.replace(32, 8, text);
  return record;
}

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "ovfile_bench: %s failed\n", what);
    std::exit(1);
  }
}

void RemoveDatabase(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm", ".lck"}) std::filesystem::remove(path + suffix);
}

struct Fixture {
  std::filesystem::path dir;
  std::string input;  // the records as ovfile dump writes them
  std::vector<std::string> records;

  Fixture() {
    char pattern[] = "/tmp/ov-ovfile-bench-XXXXXX";
    dir = mkdtemp(pattern);
    input = (dir / "records.txt").string();
    std::ofstream out(input, std::ios::binary);
    for (int i = 0; i < kRecords; ++i) {
      records.push_back(MakeRecord(i));
      out << ovfile::EscapeBytes(records.back()) << '\n';
    }
  }
  ~Fixture() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

// Runs `ovfile load path` with the records on standard input and its report to /dev/null.
void RunLoad(const std::string& path, const std::string& input) {
  pid_t pid = fork();
  if (pid == 0) {
    int in = open(input.c_str(), O_RDONLY), out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) _exit(126);
    std::string program = OV_BINARY_DIR "/tools/ovfile/ovfile";
    execl(program.c_str(), program.c_str(), "load", path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  Check(pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0,
        "ovfile load");
}

void LoadOurs(benchmark::State& state) {
  Fixture& f = TheFixture();
  recman::FileSpec spec;
  spec.record_length = kRecordSize;
  for (int c = 0; c < 256; ++c) spec.alternate[c] = static_cast<std::uint8_t>(std::toupper(c));
  spec.keys.push_back({{{2, 10, recman::kKeyAlternate}}});
  spec.keys.push_back({{{12, 20, recman::kKeyAlternate | recman::kKeyDuplicates}}});
  spec.keys.push_back({{{32, 8, recman::kKeyDuplicates}}});
  const std::string path = (f.dir / "LOAD.DAT").string();
  for (auto _ : state) {
    state.PauseTiming();
    RemoveDatabase(path);
    Check(recman::SqliteEngine().Create(path, spec) == 0, "create");
    state.ResumeTiming();
    RunLoad(path, f.input);
  }
  state.counters["records"] = kRecords;
}

void LoadBaseline(benchmark::State& state) {
  Fixture& f = TheFixture();
  const std::string path = (f.dir / "baseline.db").string();
  for (auto _ : state) {
    state.PauseTiming();
    RemoveDatabase(path);
    sqlite3* db = nullptr;
    Check(sqlite3_open(path.c_str(), &db) == SQLITE_OK, "sqlite3_open");
    Check(sqlite3_exec(db,
                       "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
                       "CREATE TABLE t(id INTEGER PRIMARY KEY, k0 BLOB NOT NULL UNIQUE, "
                       "k1 BLOB NOT NULL, k2 BLOB NOT NULL, data BLOB NOT NULL);"
                       "CREATE INDEX t1 ON t(k1, id); CREATE INDEX t2 ON t(k2, id);",
                       nullptr, nullptr, nullptr) == SQLITE_OK,
          "baseline schema");
    state.ResumeTiming();
    sqlite3_stmt* insert = nullptr;
    Check(sqlite3_prepare_v2(db, "INSERT INTO t(k0, k1, k2, data) VALUES(?,?,?,?)", -1, &insert,
                             nullptr) == SQLITE_OK,
          "prepare");
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const std::string& record : f.records) {
      sqlite3_bind_blob(insert, 1, record.data() + 2, 10, SQLITE_STATIC);
      sqlite3_bind_blob(insert, 2, record.data() + 12, 20, SQLITE_STATIC);
      sqlite3_bind_blob(insert, 3, record.data() + 32, 8, SQLITE_STATIC);
      sqlite3_bind_blob(insert, 4, record.data(), kRecordSize, SQLITE_STATIC);
      Check(sqlite3_step(insert) == SQLITE_DONE, "baseline insert");
      sqlite3_reset(insert);
    }
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "commit");
    sqlite3_finalize(insert);
    sqlite3_close(db);
  }
  state.counters["records"] = kRecords;
}
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (auto* run : {benchmark::RegisterBenchmark("Load/100000-records/ours", LoadOurs),
                    benchmark::RegisterBenchmark("Load/100000-records/baseline", LoadBaseline)}) {
    run->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
  }
  TheFixture();
  ov::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
