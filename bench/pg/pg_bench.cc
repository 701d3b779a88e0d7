// The PostgreSQL engine on a private server (started for the run on a Unix socket, as the
// tests start theirs), each measurement beside a plain-libpq baseline doing the same work
// over the same socket: one table with an index per key, prepared statements with binary
// parameters and results. Read next and point read go through the record manager interface
// on a file of 100,000 records of 400 bytes with three keys, inserts through the engine
// into that file; the bulk load puts 100,000 records into a new file through the engine's
// bulk work. At the end the ratio
// ours / baseline of each pair is printed. The file is described in bench_file.h.

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_file.h"
#include "platform/coding.h"
#include "platform/recman/engine.h"
#include "ratio_reporter.h"
#include "store/record_manager.h"
#include "testing/pg_cluster.h"

namespace {

using namespace ov;
using namespace ov::store;
using namespace ov::bench;

recman::FileSpec BenchSpec() {
  recman::FileSpec spec;
  spec.record_length = kRecordSize;
  spec.keys.push_back({{{2, 10, 0}}});
  spec.keys.push_back({{{12, 20, recman::kKeyDuplicates}}});
  spec.keys.push_back({{{32, 8, recman::kKeyDuplicates}}});
  return spec;
}

// The plain-libpq side: a connection with its prepared statements.
struct Baseline {
  PGconn* conn = nullptr;

  explicit Baseline(const std::string& connection) {
    conn = PQconnectdb(connection.c_str());
    Check(PQstatus(conn) == CONNECTION_OK, "baseline connect");
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
  }
  ~Baseline() { PQfinish(conn); }

  void Exec(const std::string& sql) {
    PGresult* result = PQexec(conn, sql.c_str());
    ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      std::fprintf(stderr, "%s", PQresultErrorMessage(result));
    }
    Check(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK, sql.c_str());
    PQclear(result);
  }
  void Prepare(const char* name, const char* sql) {
    PGresult* result = PQprepare(conn, name, sql, 0, nullptr);
    Check(PQresultStatus(result) == PGRES_COMMAND_OK, sql);
    PQclear(result);
  }
  // A prepared statement with binary parameters and results; the result, to be cleared.
  PGresult* Run(const char* name, const std::vector<std::string_view>& params) {
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    for (std::string_view p : params) {
      values.push_back(p.data());
      lengths.push_back(static_cast<int>(p.size()));
      formats.push_back(1);
    }
    PGresult* result = PQexecPrepared(conn, name, static_cast<int>(params.size()), values.data(),
                                      lengths.data(), formats.data(), 1);
    ExecStatusType status = PQresultStatus(result);
    Check(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK, name);
    return result;
  }
  void Insert(const char* name, const std::vector<Byte>& record) {
    std::string_view bytes(reinterpret_cast<const char*>(record.data()), record.size());
    PQclear(Run(name, {bytes, bytes.substr(2, 10), bytes.substr(12, 20), bytes.substr(32, 8)}));
  }
  void CreateTable(const std::string& name) {
    Exec("DROP TABLE IF EXISTS " + name + "; CREATE TABLE " + name +
         "(id int8 GENERATED ALWAYS AS IDENTITY PRIMARY KEY, data bytea NOT NULL, k0 bytea NOT "
         "NULL UNIQUE, k1 bytea NOT NULL, k2 bytea NOT NULL); CREATE INDEX ON " +
         name + "(k1, id); CREATE INDEX ON " + name + "(k2, id)");
  }
};

struct Fixture {
  std::filesystem::path dir;
  Handle data = 0;
  std::unique_ptr<Baseline> baseline;

  Fixture() {
    testing::PgCluster* cluster = testing::PgCluster::Get();
    if (cluster == nullptr) {
      std::fprintf(stderr, "pg_bench: skipped: %s\n", testing::PgCluster::Instance().why().c_str());
      std::exit(0);
    }
    char pattern[] = "/tmp/ov-pg-bench-XXXXXX";
    dir = mkdtemp(pattern);
    std::filesystem::current_path(dir);
    cluster->UseIn(dir.string());

    recman::Engine& engine = store::EngineFor((dir / "BENCH.DAT").string());
    Check(&engine == &recman::PgEngine(), "the server's engine");
    Check(engine.Create((dir / "BENCH.DAT").string(), BenchSpec()) == 0, "create");
    {
      std::unique_ptr<recman::File> file;
      Check(engine.Open((dir / "BENCH.DAT").string(), recman::kOpenNormal, &file) == 0, "open");
      std::array<std::uint8_t, recman::kMaxKeyLength> key{};
      Check(file->BeginBulk() == 0, "begin bulk");
      for (int i = 0; i < kRecords; ++i) {
        std::vector<Byte> record = MakeRecord(Key0(i), i);
        Check(file->Insert(record.data(), kRecordSize, 0, key.data()) == 0, "insert");
      }
      Check(file->EndBulk() == 0, "end bulk");
    }
    data = OpenBenchFile(dir.string());

    baseline = std::make_unique<Baseline>(cluster->connection());
    baseline->CreateTable("baseline");
    baseline->Prepare("insert", "INSERT INTO baseline(data, k0, k1, k2) VALUES ($1, $2, $3, $4)");
    baseline->Exec("BEGIN");
    for (int i = 0; i < kRecords; ++i) baseline->Insert("insert", MakeRecord(Key0(i), i));
    baseline->Exec("COMMIT");
    baseline->Prepare("lookup", "SELECT data FROM baseline WHERE k0 = $1");
  }
  ~Fixture() {
    (void)CloseAll();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void Key0ReadNextOurs(benchmark::State& state) { ReadNextOurs(state, TheFixture().data, 0); }

// A cursor walking the key's index, fetched 64 rows at a time.
void ReadNextBaseline(benchmark::State& state) {
  Fixture& f = TheFixture();
  Baseline& b = *f.baseline;
  std::vector<Byte> buffer(kRecordSize);
  b.Exec("BEGIN; DECLARE walk NO SCROLL CURSOR FOR SELECT data FROM baseline ORDER BY k0");
  PGresult* rows = nullptr;
  int row = 0;
  for (auto _ : state) {
    if (rows == nullptr || row == PQntuples(rows)) {
      PQclear(rows);
      rows = PQexecParams(b.conn, "FETCH 64 FROM walk", 0, nullptr, nullptr, nullptr, nullptr, 1);
      row = 0;
      if (PQntuples(rows) == 0) {
        PQclear(rows);
        b.Exec(
            "CLOSE walk; DECLARE walk NO SCROLL CURSOR FOR SELECT data FROM baseline ORDER BY k0");
        rows = PQexecParams(b.conn, "FETCH 64 FROM walk", 0, nullptr, nullptr, nullptr, nullptr, 1);
      }
    }
    std::memcpy(buffer.data(), PQgetvalue(rows, row, 0), PQgetlength(rows, row, 0));
    ++row;
    benchmark::DoNotOptimize(buffer.data());
  }
  PQclear(rows);
  b.Exec("COMMIT");
  state.SetItemsProcessed(state.iterations());
}

void PointReadOurs(benchmark::State& state) { ReadRecordOurs(state, TheFixture().data); }

void PointReadBaseline(benchmark::State& state) {
  Fixture& f = TheFixture();
  const std::vector<std::string> keys = RandomKeys();
  std::vector<Byte> buffer(kRecordSize);
  std::size_t i = 0;
  for (auto _ : state) {
    PGresult* result = f.baseline->Run("lookup", {keys[i++ & 65535]});
    if (PQntuples(result) != 1) state.SkipWithError("lookup failed");
    std::memcpy(buffer.data(), PQgetvalue(result, 0, 0), PQgetlength(result, 0, 0));
    PQclear(result);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetItemsProcessed(state.iterations());
}

// The engine's insert, the work the baseline's INSERT does (the record manager interface's
// WriteRecord reads the key first: a point read more).
void InsertOurs(benchmark::State& state) {
  static int run = 0;
  ++run;
  Fixture& f = TheFixture();
  const std::string path = (f.dir / "BENCH.DAT").string();
  std::unique_ptr<recman::File> file;
  Check(store::EngineFor(path).Open(path, recman::kOpenNormal, &file) == 0, "open");
  std::array<std::uint8_t, recman::kMaxKeyLength> key_buffer{};
  long i = 0;
  for (auto _ : state) {
    std::string key = NewKey(run, i++);
    std::vector<Byte> record = MakeRecord(key, static_cast<int>(i));
    if (file->Insert(record.data(), kRecordSize, 0, key_buffer.data()) != 0) {
      state.SkipWithError("insert failed");
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void InsertBaseline(benchmark::State& state) {
  static int run = 0;
  ++run;
  Fixture& f = TheFixture();
  long i = 0;
  for (auto _ : state) {
    std::string key = NewKey(run, i++);
    f.baseline->Insert("insert", MakeRecord(key, static_cast<int>(i)));
  }
  state.SetItemsProcessed(state.iterations());
}

// 100,000 records into a new file in one group.
void BulkLoadOurs(benchmark::State& state) {
  Fixture& f = TheFixture();
  const std::string path = (f.dir / "LOAD.DAT").string();
  recman::Engine& engine = store::EngineFor(path);
  std::array<std::uint8_t, recman::kMaxKeyLength> key{};
  for (auto _ : state) {
    Check(engine.Create(path, BenchSpec()) == 0, "create LOAD.DAT");
    std::unique_ptr<recman::File> file;
    Check(engine.Open(path, recman::kOpenNormal, &file) == 0, "open LOAD.DAT");
    Check(file->BeginBulk() == 0, "begin bulk");
    for (int i = 0; i < kRecords; ++i) {
      std::vector<Byte> record = MakeRecord(Key0(i), i);
      Check(file->Insert(record.data(), kRecordSize, 0, key.data()) == 0, "bulk insert");
    }
    Check(file->EndBulk() == 0, "end bulk");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BulkLoadBaseline(benchmark::State& state) {
  Baseline& b = *TheFixture().baseline;
  for (auto _ : state) {
    b.CreateTable("load");
    b.Prepare("load_insert", "INSERT INTO load(data, k0, k1, k2) VALUES ($1, $2, $3, $4)");
    b.Exec("BEGIN");
    for (int i = 0; i < kRecords; ++i) b.Insert("load_insert", MakeRecord(Key0(i), i));
    b.Exec("COMMIT; DEALLOCATE load_insert");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void Register() {
  benchmark::RegisterBenchmark("ReadNext/key0/ours", Key0ReadNextOurs);
  benchmark::RegisterBenchmark("ReadNext/key0/baseline", ReadNextBaseline);
  benchmark::RegisterBenchmark("PointRead/random/ours", PointReadOurs);
  benchmark::RegisterBenchmark("PointRead/random/baseline", PointReadBaseline);
  benchmark::RegisterBenchmark("Insert/ours", InsertOurs);
  benchmark::RegisterBenchmark("Insert/baseline", InsertBaseline);
  for (auto* run : {benchmark::RegisterBenchmark("BulkLoad/100000/ours", BulkLoadOurs),
                    benchmark::RegisterBenchmark("BulkLoad/100000/baseline", BulkLoadBaseline)}) {
    run->Unit(benchmark::kMillisecond)->Iterations(2);
  }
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
