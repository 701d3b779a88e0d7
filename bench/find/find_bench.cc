// Finding among 100,000 generated contacts: the first page of a PM find on the last-name key,
// one step on from its last record, and an SF (contains) scan of the whole key, each beside a
// plain-SQLite baseline over the same records (a range query with LIMIT; the next row by key
// and row id; a LIKE scan in the same order). The ratio
// ours / baseline of each pair is printed; our first page reports the record-manager calls
// it made per record shown, our step the calls of one step.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "find/browse_reader.h"
#include "find/match.h"
#include "find/step.h"
#include "platform/dos/path_text.h"
#include "ratio_reporter.h"
#include "records/contact_record.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "ui/keyboard.h"

namespace {

using namespace ov;
namespace fs = std::filesystem;

constexpr int kContacts = 100000;
constexpr int kLastNameKey = 2;
constexpr std::size_t kLastName = 215, kLastNameWidth = 20;
constexpr char kContains[] = "SON";

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "find_bench: %s failed\n", what);
    std::exit(1);
  }
}

// Nobody types: the scans are never stopped, and the console is never opened.
class NoKeys : public ui::KeySource {
 public:
  bool KeyReady() override { return false; }
  console::KeyCode GetKey() override { return console::kKeyEsc; }
  void AwaitKey(int) override {}
};

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

struct Fixture {
  fs::path dir;
  find::BrowseFiles files;
  NoKeys no_keys;
  std::string prefix;     // a PM value with more than a page of matches
  std::string step_from;  // the record our step reached
  long contains_count = 0;
  sqlite3* baseline = nullptr;
  sqlite3_stmt* page = nullptr;
  sqlite3_stmt* like = nullptr;

  Fixture() {
    char pattern[] = "/tmp/ov-find-bench-XXXXXX";
    dir = mkdtemp(pattern);
    const std::string setup = std::string(OVSETUP) + " --generate " + std::to_string(kContacts) +
                              " " + (dir / "sys").string() + " >/dev/null";
    Check(std::system(setup.c_str()) == 0, "ovsetup --generate");
    Check(chdir((dir / "sys").c_str()) == 0, "chdir");
    Check(store::Initialise() == 0, "initialise");
    std::string path = "SALES\\P1.DAT";
    Check(store::OpenFile(path, store::kOpenNormal, &files.records) == 0, "open P1.DAT");
    TheSession().owner_checks = 0;
    ui::SetKeySource(&no_keys);

    // The baseline: the same records with the last-name key as an indexed column (upper
    // case, as the key collates), read back in record-number order.
    Check(sqlite3_open((dir / "baseline.db").c_str(), &baseline) == SQLITE_OK, "baseline open");
    sqlite3_exec(baseline,
                 "CREATE TABLE t(id INTEGER PRIMARY KEY, number BLOB NOT NULL UNIQUE, "
                 "k2 TEXT NOT NULL, data BLOB NOT NULL); BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(baseline, "INSERT INTO t(number, k2, data) VALUES(?, ?, ?)", -1, &insert,
                       nullptr);
    records::ContactRecord record{};
    (void)store::Start(files.records, 0, "");
    long count = 0;
    while (store::ReadNext(files.records, record) == 0) {
      const std::string number(reinterpret_cast<const char*>(record.data()) + 2, 10);
      const std::string key = Upper(
          std::string(reinterpret_cast<const char*>(record.data()) + kLastName, kLastNameWidth));
      const int length = record[0] | record[1] << 8;
      sqlite3_bind_blob(insert, 1, number.data(), 10, SQLITE_STATIC);
      sqlite3_bind_text(insert, 2, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      sqlite3_bind_blob(insert, 3, record.data(), length, SQLITE_STATIC);
      Check(sqlite3_step(insert) == SQLITE_DONE, "baseline insert");
      sqlite3_reset(insert);
      if (key.find(kContains) != std::string::npos) ++contains_count;
      if (++count == kContacts / 2) prefix = key.substr(0, 3);
    }
    Check(count == kContacts, "reading the generated contacts");
    sqlite3_finalize(insert);
    sqlite3_exec(baseline, "CREATE INDEX t_k2 ON t(k2, id); COMMIT", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(baseline, "SELECT k2, data FROM t WHERE k2 >= ? ORDER BY k2, id LIMIT 16",
                       -1, &page, nullptr);
    sqlite3_prepare_v2(baseline, "SELECT data FROM t WHERE k2 LIKE ? ORDER BY k2, id", -1, &like,
                       nullptr);
  }
  ~Fixture() {
    sqlite3_finalize(page);
    sqlite3_finalize(like);
    sqlite3_close(baseline);
    (void)store::CloseAll();
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }

  find::BrowseState State(find::Condition condition, const std::string& value) const {
    find::BrowseState state;
    state.key_number = kLastNameKey;
    state.width = static_cast<int>(kLastNameWidth);
    state.condition = condition;
    state.value = value;
    state.start_key = find::StartKey(condition, value);
    return state;
  }
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void FirstPageOurs(benchmark::State& state) {
  Fixture& f = TheFixture();
  records::ContactRecord record{};
  find::BrowseState browse = f.State(find::Condition::kPM, f.prefix);
  int shown = 0;
  long calls = 0;
  for (auto _ : state) {
    const long before = store::TEST_EngineCalls();
    find::BrowseReader reader(f.files, browse, find::Skipping::kPickList);
    reader.FromStart();
    shown = 0;
    while (shown < find::kPageRecords && reader.Read(true, record) == find::ReadResult::kFound) {
      ++shown;
    }
    calls = store::TEST_EngineCalls() - before;
    benchmark::DoNotOptimize(record.data());
  }
  Check(shown == find::kPageRecords, "our first page");
  state.counters["calls_per_record"] = static_cast<double>(calls) / shown;
}

void FirstPageBaseline(benchmark::State& state) {
  Fixture& f = TheFixture();
  int shown = 0;
  for (auto _ : state) {
    sqlite3_bind_text(f.page, 1, f.prefix.data(), static_cast<int>(f.prefix.size()), SQLITE_STATIC);
    shown = 0;
    while (sqlite3_step(f.page) == SQLITE_ROW) {
      const std::string key(static_cast<const char*>(sqlite3_column_blob(f.page, 0)), 3);
      if (key != f.prefix) break;
      benchmark::DoNotOptimize(sqlite3_column_blob(f.page, 1));
      ++shown;
    }
    sqlite3_reset(f.page);
  }
  Check(shown == find::kPageRecords, "baseline first page");
}

// One step on from the last record of the first page, as PgDn on the contact screen.
void StepOurs(benchmark::State& state) {
  Fixture& f = TheFixture();
  records::ContactRecord record{};
  find::BrowseState browse = f.State(find::Condition::kPM, f.prefix);
  find::BrowseReader reader(f.files, browse, find::Skipping::kPickList);
  reader.FromStart();
  for (int i = 0; i < find::kPageRecords; ++i) {
    Check(reader.Read(true, record) == find::ReadResult::kFound, "the first page");
  }
  const std::string number = reader.number(), key = reader.key();
  long calls = 0;
  for (auto _ : state) {
    browse.position = number;
    browse.position_key = key;
    const long before = store::TEST_EngineCalls();
    Check(find::Step(f.files, browse, true, record, "") == find::StepResult::kFound, "our step");
    calls = store::TEST_EngineCalls() - before;
  }
  state.counters["calls_per_step"] = static_cast<double>(calls);
  f.step_from = {std::string(reinterpret_cast<const char*>(record.data()) + 2, 10)};
}

void StepBaseline(benchmark::State& state) {
  Fixture& f = TheFixture();
  // The 16th match's key and row, then the row after it in key order.
  sqlite3_stmt* row = nullptr;
  sqlite3_prepare_v2(f.baseline,
                     "SELECT k2, id FROM t WHERE k2 >= ? ORDER BY k2, id LIMIT 1 OFFSET 15", -1,
                     &row, nullptr);
  sqlite3_bind_text(row, 1, f.prefix.data(), static_cast<int>(f.prefix.size()), SQLITE_STATIC);
  Check(sqlite3_step(row) == SQLITE_ROW, "baseline position");
  const std::string key(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)));
  const sqlite3_int64 id = sqlite3_column_int64(row, 1);
  sqlite3_finalize(row);
  sqlite3_stmt* next = nullptr;
  sqlite3_prepare_v2(f.baseline,
                     "SELECT number, data FROM t WHERE (k2, id) > (?, ?) ORDER BY k2, id LIMIT 1",
                     -1, &next, nullptr);
  std::string number;
  for (auto _ : state) {
    sqlite3_bind_text(next, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int64(next, 2, id);
    Check(sqlite3_step(next) == SQLITE_ROW, "baseline step");
    number.assign(static_cast<const char*>(sqlite3_column_blob(next, 0)), 10);
    benchmark::DoNotOptimize(sqlite3_column_blob(next, 1));
    sqlite3_reset(next);
  }
  sqlite3_finalize(next);
  Check(f.step_from.empty() || number == f.step_from, "the same record as ours");
}

void ContainsOurs(benchmark::State& state) {
  Fixture& f = TheFixture();
  records::ContactRecord record{};
  find::BrowseState browse = f.State(find::Condition::kSF, kContains);
  long found = 0;
  for (auto _ : state) {
    find::BrowseReader reader(f.files, browse, find::Skipping::kPickList);
    reader.FromStart();
    found = 0;
    while (reader.Read(true, record) == find::ReadResult::kFound) ++found;
  }
  Check(found == f.contains_count, "our contains scan");
}

void ContainsBaseline(benchmark::State& state) {
  Fixture& f = TheFixture();
  const std::string pattern = std::string("%") + kContains + "%";
  long found = 0;
  for (auto _ : state) {
    sqlite3_bind_text(f.like, 1, pattern.c_str(), -1, SQLITE_STATIC);
    found = 0;
    while (sqlite3_step(f.like) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_blob(f.like, 0));
      ++found;
    }
    sqlite3_reset(f.like);
  }
  Check(found == f.contains_count, "baseline contains scan");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("FindFirstPage/ours", FirstPageOurs)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("FindFirstPage/baseline", FirstPageBaseline)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("FindStep/ours", StepOurs)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("FindStep/baseline", StepBaseline)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("FindContains/ours", ContainsOurs)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("FindContains/baseline", ContainsBaseline)
      ->Unit(benchmark::kMillisecond);
  ov::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
