// A contact with 5,000 activities: its summary computed again from P4.DAT of a demo
// installation (ours), beside a plain-SQLite baseline reading the same records through one
// index range scan and choosing the follow-up the same way; and its listing opened (work file
// made, first page produced and shown, left again with Esc) beside a plain-SQLite range scan
// of the newest 20 activities. The ratio ours / baseline of each pair is printed.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "activities/activity_listing.h"
#include "activities/activity_summary.h"
#include "activities/follow_up_rules.h"
#include "ratio_reporter.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "ui/keyboard.h"

namespace {

using namespace ov;
namespace fs = std::filesystem;

constexpr int kActivities = 5000;
constexpr char kContact[] = "     99999";
constexpr char kToday[] = "20261215";

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "activity_bench: %s failed\n", what);
    std::exit(1);
  }
}

// The stored form of activity i of a contact: a date per activity, every third one with an
// open follow-up, a comment line.
std::vector<Byte> StoredActivity(const std::string& contact, int i) {
  records::ActivityWorkingForm working = records::EmptyActivity();
  char fixed[40];
  std::snprintf(fixed, sizeof fixed, "%s%04d%02d%02dACAL%s", contact.c_str(), 2000 + i / 300,
                1 + i / 25 % 12, 1 + i % 25, i % 3 == 0 ? "20270101MTG" : "           ");
  std::copy_n(fixed, 33, working.begin() + 2);
  records::PutCommentLine(working, 0, "Called about the order; they will ring back.");
  records::ActivityStoredForm stored{};
  const std::size_t length = records::ToStoredForm(working, {}, stored);
  return std::vector<Byte>(stored.begin(), stored.begin() + length);
}

struct Fixture {
  fs::path dir;
  records::DatabaseFiles files;
  std::vector<Byte> contact;
  sqlite3* baseline = nullptr;
  sqlite3_stmt* scan = nullptr;
  sqlite3_stmt* newest = nullptr;

  Fixture() {
    char pattern[] = "/tmp/ov-activity-bench-XXXXXX";
    dir = mkdtemp(pattern);
    const std::string setup =
        std::string(OVSETUP) + " --demo " + (dir / "demo").string() + " >/dev/null";
    Check(std::system(setup.c_str()) == 0, "ovsetup --demo");
    Check(chdir((dir / "demo").c_str()) == 0, "chdir");
    Check(store::Initialise() == 0, "initialise");
    std::string path = "SALES\\P4.DAT";
    Check(store::OpenFile(path, store::kOpenNormal, &files.p4) == 0, "open P4.DAT");
    std::string codes = "SALES\\P3.DAT";
    Check(store::OpenFile(codes, store::kOpenNormal, &files.p3) == 0, "open P3.DAT");
    TheSession().user_id = "NNN";
    TheSession().owner_checks = 0;
    TheSession().follow_up_rule = 0;
    contact.assign(records::kContactBufferSize, ' ');
    std::copy_n(kContact, 10, contact.begin() + 2);

    Check(sqlite3_open((dir / "baseline.db").c_str(), &baseline) == SQLITE_OK, "baseline open");
    sqlite3_exec(baseline,
                 "CREATE TABLE t(id INTEGER PRIMARY KEY, k0 BLOB NOT NULL UNIQUE, data BLOB "
                 "NOT NULL); BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(baseline, "INSERT INTO t(k0, data) VALUES(?, ?)", -1, &insert, nullptr);
    // The contact's activities between those of two neighbours.
    for (const std::string number : {"     99998", kContact, "    100000"}) {
      for (int i = 0; i < kActivities; ++i) {
        const std::vector<Byte> record = StoredActivity(number, i);
        const std::string key(reinterpret_cast<const char*>(record.data()) + 2, 19);
        Check(store::WriteRecord(files.p4, key, record) == 0, "write");
        sqlite3_bind_blob(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_blob(insert, 2, record.data(), static_cast<int>(record.size()), SQLITE_STATIC);
        Check(sqlite3_step(insert) == SQLITE_DONE, "baseline insert");
        sqlite3_reset(insert);
      }
    }
    sqlite3_finalize(insert);
    sqlite3_exec(baseline, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(baseline, "SELECT data FROM t WHERE k0 >= ? AND k0 < ? ORDER BY k0", -1,
                       &scan, nullptr);
    sqlite3_prepare_v2(baseline,
                       "SELECT data FROM t WHERE k0 >= ? AND k0 < ? ORDER BY k0 DESC LIMIT 20", -1,
                       &newest, nullptr);
  }
  ~Fixture() {
    sqlite3_finalize(newest);
    sqlite3_finalize(scan);
    sqlite3_close(baseline);
    (void)store::CloseAll();
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void SummaryOurs(benchmark::State& state) {
  Fixture& f = TheFixture();
  for (auto _ : state) {
    activities::RecomputeContactSummary(f.files, f.contact, kToday, "", true);
    benchmark::DoNotOptimize(f.contact.data());
  }
  Check(std::string(reinterpret_cast<const char*>(f.contact.data()) + 314, 11) == "20270101MTG",
        "our follow-up");
}

void SummaryBaseline(benchmark::State& state) {
  Fixture& f = TheFixture();
  const std::string from = std::string(kContact) + std::string(9, '\0');
  const std::string to = std::string(kContact) + std::string(9, '\xff');
  std::string follow_up;
  for (auto _ : state) {
    sqlite3_bind_blob(f.scan, 1, from.data(), static_cast<int>(from.size()), SQLITE_STATIC);
    sqlite3_bind_blob(f.scan, 2, to.data(), static_cast<int>(to.size()), SQLITE_STATIC);
    activities::FollowUpChoice choice(0, kToday);
    std::string earliest, latest;
    int read = 0;
    while (sqlite3_step(f.scan) == SQLITE_ROW) {
      const ConstByteSpan record(static_cast<const Byte*>(sqlite3_column_blob(f.scan, 0)),
                                 static_cast<std::size_t>(sqlite3_column_bytes(f.scan, 0)));
      const std::string date(reinterpret_cast<const char*>(record.data()) + 12, 8);
      if (earliest.empty() || date < earliest) earliest = date;
      if (latest.empty() || date >= latest) latest = date;
      choice.Add(record);
      ++read;
    }
    sqlite3_reset(f.scan);
    Check(read == kActivities, "baseline range scan");
    follow_up = *choice.Result();
    benchmark::DoNotOptimize(follow_up.data());
  }
  Check(follow_up == "20270101MTG", "baseline follow-up");
}

// Answers every wait for a key with Esc at once.
class EscKeys : public ui::KeySource {
 public:
  bool KeyReady() override { return true; }
  console::KeyCode GetKey() override { return console::kKeyEsc; }
  void AwaitKey(int) override {}
};

void ListingOurs(benchmark::State& state) {
  Fixture& f = TheFixture();
  EscKeys keys;
  ui::SetKeySource(&keys);
  for (auto _ : state) {
    const activities::ContactListingResult result = activities::ListContactActivities(
        f.files, f.contact, activities::ListingKind::kLongForm, false);
    Check(result.key == console::kKeyEsc, "listing");
  }
  ui::SetKeySource(nullptr);
}

void ListingBaseline(benchmark::State& state) {
  Fixture& f = TheFixture();
  const std::string from = std::string(kContact) + std::string(9, '\0');
  const std::string to = std::string(kContact) + std::string(9, '\xff');
  for (auto _ : state) {
    sqlite3_bind_blob(f.newest, 1, from.data(), static_cast<int>(from.size()), SQLITE_STATIC);
    sqlite3_bind_blob(f.newest, 2, to.data(), static_cast<int>(to.size()), SQLITE_STATIC);
    int read = 0;
    while (sqlite3_step(f.newest) == SQLITE_ROW) {
      const ConstByteSpan record(static_cast<const Byte*>(sqlite3_column_blob(f.newest, 0)),
                                 static_cast<std::size_t>(sqlite3_column_bytes(f.newest, 0)));
      const records::ActivityWorkingForm working = records::FromStoredForm(record);
      benchmark::DoNotOptimize(working.data());
      ++read;
    }
    sqlite3_reset(f.newest);
    Check(read == 20, "baseline newest 20");
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("ActivitySummary/5000/ours", SummaryOurs)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ActivitySummary/5000/baseline", SummaryBaseline)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ActivityListing/5000/ours", ListingOurs)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("ActivityListing/5000/baseline", ListingBaseline)
      ->Unit(benchmark::kMicrosecond);
  ov::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
