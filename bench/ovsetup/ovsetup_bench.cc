// `ovsetup --generate 100000 DIR`, run as a child, beside a plain-SQLite baseline that inserts
// the same rows (read back from a first generated database: contacts, companies, codes and
// activities) into one new database in one transaction: a table per record file with an index
// per further key, prepared statements, WAL, the engine's synchronous setting. The baseline
// neither makes the rest of the installation nor builds the records, so the ratio is an upper
// bound of the engine's cost. At the end the ratio ours / baseline is printed.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/recman/engine.h"
#include "ratio_reporter.h"
#include "store/record_manager.h"
#include "testing/programs.h"
#include "tools/ovsetup/database_files.h"

namespace {

using namespace ov;

constexpr long kContacts = 100000;
constexpr const char* kFiles[] = {"P1.DAT", "P2.DAT", "P3.DAT", "P4.DAT"};

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "ovsetup_bench: %s failed\n", what);
    std::exit(1);
  }
}

struct Table {
  std::string name;
  recman::FileSpec spec;
  std::vector<std::string> records;
};

// One generated installation, and its records file by file.
struct Fixture {
  std::filesystem::path dir;
  std::vector<Table> tables;

  Fixture() {
    char pattern[] = "/tmp/ov-ovsetup-bench-XXXXXX";
    dir = mkdtemp(pattern);
    Generate(dir / "first");
    for (const char* name : kFiles) {
      const std::string path = (dir / "first" / "SALES" / name).string();
      std::unique_ptr<recman::File> file;
      Check(store::EngineFor(path).Open(path, recman::kOpenReadOnly, &file) == 0, "open");
      Table table{std::string(name, 2), file->spec(), {}};
      std::vector<std::uint8_t> data(65535);
      std::uint8_t key[recman::kMaxKeyLength];
      std::uint16_t length = static_cast<std::uint16_t>(data.size());
      for (recman::Status s = file->GetFirst(0, key, data.data(), &length); s == 0;
           s = file->GetNext(0, key, data.data(), &length)) {
        table.records.emplace_back(data.begin(), data.begin() + length);
        length = static_cast<std::uint16_t>(data.size());
      }
      tables.push_back(std::move(table));
    }
  }
  ~Fixture() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  void Generate(const std::filesystem::path& target) const {
    std::error_code ignored;
    std::filesystem::remove_all(target, ignored);
    Check(ov::testing::RunProgram({ov::testing::OvSetupPath(), "--generate",
                                   std::to_string(kContacts), target.string()},
                                  {"/", {}, (dir / "out").string()}) == 0,
          "ovsetup --generate");
  }
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void GenerateOurs(benchmark::State& state) {
  Fixture& f = TheFixture();
  for (auto _ : state) f.Generate(f.dir / "ours");
  state.counters["contacts"] = kContacts;
}

// The value of key `k` of a record: its segments' bytes.
std::string KeyValue(const std::string& record, const recman::KeySpec& key) {
  std::string value;
  for (const recman::KeySegment& s : key.segments) value.append(record, s.position, s.length);
  return value;
}

void GenerateBaseline(benchmark::State& state) {
  Fixture& f = TheFixture();
  const std::string path = (f.dir / "baseline.db").string();
  for (auto _ : state) {
    state.PauseTiming();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    sqlite3* db = nullptr;
    Check(sqlite3_open(path.c_str(), &db) == SQLITE_OK, "sqlite3_open");
    std::string schema = "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;";
    for (const Table& t : f.tables) {
      schema += "CREATE TABLE " + t.name + "(id INTEGER PRIMARY KEY, k0 BLOB NOT NULL UNIQUE";
      for (std::size_t k = 1; k < t.spec.keys.size(); ++k) schema += ", k" + std::to_string(k);
      schema += ", data BLOB NOT NULL);";
      for (std::size_t k = 1; k < t.spec.keys.size(); ++k) {
        const std::string n = std::to_string(k);
        schema += "CREATE INDEX " + t.name + "_" + n + " ON " + t.name + "(k" + n + ", id);";
      }
    }
    Check(sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK, "schema");
    state.ResumeTiming();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const Table& t : f.tables) {
      std::string sql = "INSERT INTO " + t.name + " VALUES(NULL";
      for (std::size_t k = 0; k <= t.spec.keys.size(); ++k) sql += ",?";
      sql += ")";
      sqlite3_stmt* insert = nullptr;
      Check(sqlite3_prepare_v2(db, sql.c_str(), -1, &insert, nullptr) == SQLITE_OK, "prepare");
      for (const std::string& record : t.records) {
        int column = 1;
        for (const recman::KeySpec& key : t.spec.keys) {
          const std::string value = KeyValue(record, key);
          sqlite3_bind_blob(insert, column++, value.data(), static_cast<int>(value.size()),
                            SQLITE_TRANSIENT);
        }
        sqlite3_bind_blob(insert, column, record.data(), static_cast<int>(record.size()),
                          SQLITE_STATIC);
        Check(sqlite3_step(insert) == SQLITE_DONE, "baseline insert");
        sqlite3_reset(insert);
      }
      sqlite3_finalize(insert);
    }
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "commit");
    sqlite3_close(db);
  }
  state.counters["contacts"] = kContacts;
}
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (auto* run :
       {benchmark::RegisterBenchmark("Generate/100000-contacts/ours", GenerateOurs),
        benchmark::RegisterBenchmark("Generate/100000-contacts/baseline", GenerateBaseline)}) {
    run->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
  }
  TheFixture();
  ov::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
