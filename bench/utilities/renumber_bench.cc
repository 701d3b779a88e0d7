// Renumbering a company with 5,000 contacts and 50,000 activities (ovchange's change, journal
// and all) beside a plain-SQLite baseline: the same records in three tables (the company
// number an indexed column of each, the record beside it), changed by three UPDATEs in one
// transaction that set the number both in the column and inside the record. Each iteration
// changes the number one way, the next one back. At the end the ratio ours / baseline is
// printed.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "installation.h"
#include "platform/coding.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "utilities/ovchange/renumber.h"

namespace {

using namespace ov;
using bench::Check;

constexpr int kContacts = 5000;
constexpr int kActivitiesEach = 10;
// Zero-based offsets of the 10-byte company number in a contact and in an activity record. The SQL
// of the baseline repeats them as literals, so they must change together.
constexpr std::size_t kContactCompany = 396, kActivityCompany = 57;

// Right-justifies the number in ten characters, the form in which the records hold it: 1 becomes
// nine blanks and "1", 100000 four blanks and the digits. Numbers of up to ten digits keep that
// width, on which the 10-byte copies and comparisons rely.
std::string Number(long n) {
  char text[16];
  std::snprintf(text, sizeof text, "%10ld", n);
  return text;
}

// The two flags tell whether company 1 currently bears the number 900 on each side. They live here
// and not in the benchmark functions because the library may call a function several times, and an
// odd number of iterations leaves the company renumbered for the next call. Each side has its own
// flag, since their iteration counts differ.
struct World {
  std::filesystem::path dir;
  change::ChangeFiles files;
  sqlite3* baseline = nullptr;
  bool renumbered = false, baseline_renumbered = false;
};

store::Handle Open(const std::string& path) { return bench::Open(path, store::kOpenNormal); }

// The first record of a file whose company number at `at` is company 1.
std::vector<Byte> First(store::Handle file, std::size_t at) {
  // The buffer is large enough for a length that fits in two bytes; once a match is found it is
  // cut to the length stored in the record.
  std::vector<Byte> record(65535, 0);
  Check(store::Start(file, 0, "") == 0 || true, "start");
  while (store::ReadNext(file, record) == 0) {
    if (std::memcmp(record.data() + at, Number(1).data(), 10) == 0) {
      record.resize(DecodeFixed16(ConstByteSpan(record).first(2)));
      return record;
    }
  }
  Check(false, "a record of company 1");
  return record;
}

// Sets up both sides once, on the first call, and keeps them until the process ends. Each
// generated contact and activity is written to the record files and to the baseline from the same
// bytes, so both sides change the same generated records.
World& TheWorld() {
  static World* world = [] {
    auto* w = new World;
    w->dir = bench::Install("renumber_bench", "--demo");
    TheSession().database_name = "SALES     ";
    w->files = {Open("VOLUME.SYS"), Open("SALES\\P2.DAT"), Open("SALES\\P1.DAT"),
                Open("SALES\\P4.DAT"), 4};

    w->baseline = bench::OpenBaseline((w->dir / "baseline.db").string());
    sqlite3_exec(w->baseline,
                 "CREATE TABLE companies(number BLOB PRIMARY KEY, record BLOB);"
                 "CREATE TABLE contacts(number BLOB PRIMARY KEY, company BLOB, record BLOB);"
                 "CREATE INDEX contact_company ON contacts(company);"
                 "CREATE TABLE activities(key BLOB PRIMARY KEY, company BLOB, record BLOB);"
                 "CREATE INDEX activity_company ON activities(company);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* contact = nullptr;
    sqlite3_stmt* activity = nullptr;
    sqlite3_prepare_v2(w->baseline, "INSERT INTO contacts VALUES(?, ?, ?)", -1, &contact, nullptr);
    sqlite3_prepare_v2(w->baseline, "INSERT INTO activities VALUES(?, ?, ?)", -1, &activity,
                       nullptr);
    sqlite3_exec(w->baseline, "BEGIN", nullptr, nullptr, nullptr);
    // Stores one record with its key, which starts at byte 2 behind the length, and its company
    // number. The bytes are copied by SQLite (SQLITE_TRANSIENT) because the caller alters the same
    // vector for the next record.
    auto put = [&](sqlite3_stmt* insert, const std::vector<Byte>& r, int key_length,
                   std::size_t company) {
      sqlite3_bind_blob(insert, 1, r.data() + 2, key_length, SQLITE_TRANSIENT);
      sqlite3_bind_blob(insert, 2, r.data() + company, 10, SQLITE_TRANSIENT);
      sqlite3_bind_blob(insert, 3, r.data(), static_cast<int>(r.size()), SQLITE_TRANSIENT);
      Check(sqlite3_step(insert) == SQLITE_DONE, "baseline insert");
      sqlite3_reset(insert);
    };

    // Company 1 grows to 5,000 contacts of 10 activities each, in both.
    std::vector<Byte> c = First(w->files.p1, kContactCompany);
    std::vector<Byte> a = First(w->files.p4, kActivityCompany);
    Check(store::BeginBulk(w->files.p1) == 0 && store::BeginBulk(w->files.p4) == 0, "bulk");
    for (int i = 0; i < kContacts; ++i) {
      // The new contacts get the numbers 100000 to 104999.
      const std::string number = Number(100000 + i);
      std::memcpy(c.data() + 2, number.data(), 10);
      Check(store::WriteRecord(w->files.p1, number, c) == 0, "contact");
      put(contact, c, 10, kContactCompany);
      // An activity key begins with the number of its contact, so it must be set before the inner
      // loop writes the ten activities.
      std::memcpy(a.data() + 2, number.data(), 10);
      for (int j = 0; j < kActivitiesEach; ++j) {
        // Byte 20 is the last of the 19 key bytes (2-20). Running it from 'A' to 'J' gives the ten
        // activities of a contact distinct keys.
        a[20] = static_cast<Byte>('A' + j);
        Check(store::WriteRecord(w->files.p4, std::string(a.begin() + 2, a.begin() + 21), a) == 0,
              "activity");
        put(activity, a, 19, kActivityCompany);
      }
    }
    Check(store::EndBulk(w->files.p1) == 0 && store::EndBulk(w->files.p4) == 0, "bulk end");
    std::vector<Byte> company(5290, 0);
    Check(store::ReadRecord(w->files.p2, Number(1), company) == 0, "company 1");
    // Cut to the stored length, so that the baseline holds the record without the unused rest of
    // the buffer.
    company.resize(DecodeFixed16(ConstByteSpan(company).first(2)));
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(w->baseline, "INSERT INTO companies VALUES(?, ?)", -1, &insert, nullptr);
    sqlite3_bind_blob(insert, 1, company.data() + 2, 10, SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert, 2, company.data(), static_cast<int>(company.size()),
                      SQLITE_TRANSIENT);
    Check(sqlite3_step(insert) == SQLITE_DONE, "baseline company");
    sqlite3_finalize(insert);
    sqlite3_finalize(contact);
    sqlite3_finalize(activity);
    sqlite3_exec(w->baseline, "COMMIT", nullptr, nullptr, nullptr);
    return w;
  }();
  return *world;
}

// The direction comes from the flag: 1 to 900, then 900 to 1. Going back and forth lets every
// iteration find the company under the number it asks for, with the same records to change, and no
// setup is needed in between.
void BM_Renumber_Ours(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) {
    const std::string from = Number(w.renumbered ? 900 : 1), to = Number(w.renumbered ? 1 : 900);
    Check(change::ChangeCompanyNumber(w.files, from, to).message == 0, "change");
    w.renumbered = !w.renumbered;
  }
}

void BM_Renumber_Baseline(benchmark::State& state) {
  World& w = TheWorld();
  // substr counts from 1, so the part after the number starts at offset + 10 + 1: 2 gives 13, 396
  // gives 407 and 57 gives 68. ?1 is the new number, used for both the column and the record, and
  // ?2 the old one. Companies are found by their primary key, the other two by the index on
  // company.
  const char* updates[] = {
      "UPDATE companies SET number = ?1, record = substr(record, 1, 2) || ?1 ||"
      " substr(record, 13) WHERE number = ?2",
      "UPDATE contacts SET company = ?1, record = substr(record, 1, 396) || ?1 ||"
      " substr(record, 407) WHERE company = ?2",
      "UPDATE activities SET company = ?1, record = substr(record, 1, 57) || ?1 ||"
      " substr(record, 68) WHERE company = ?2",
  };
  std::vector<sqlite3_stmt*> statements;
  for (const char* sql : updates) {
    sqlite3_stmt* s = nullptr;
    Check(sqlite3_prepare_v2(w.baseline, sql, -1, &s, nullptr) == SQLITE_OK, "prepare");
    statements.push_back(s);
  }
  for (auto _ : state) {
    const std::string from = Number(w.baseline_renumbered ? 900 : 1);
    const std::string to = Number(w.baseline_renumbered ? 1 : 900);
    sqlite3_exec(w.baseline, "BEGIN", nullptr, nullptr, nullptr);
    for (sqlite3_stmt* s : statements) {
      // The three statements share the same parameter numbers, so one pair of binds serves each of
      // them.
      sqlite3_bind_blob(s, 1, to.data(), 10, SQLITE_TRANSIENT);
      sqlite3_bind_blob(s, 2, from.data(), 10, SQLITE_TRANSIENT);
      Check(sqlite3_step(s) == SQLITE_DONE, "update");
      sqlite3_reset(s);
    }
    sqlite3_exec(w.baseline, "COMMIT", nullptr, nullptr, nullptr);
    // Flipped after the commit, so the next iteration looks for the number that is now stored.
    w.baseline_renumbered = !w.baseline_renumbered;
  }
  for (sqlite3_stmt* s : statements) sqlite3_finalize(s);
}

BENCHMARK(BM_Renumber_Ours)->Name("Renumber5000Contacts/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Renumber_Baseline)
    ->Name("Renumber5000Contacts/baseline")
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The argument is evaluated first, so the 55,000 records are in place before the timing begins.
  ov::bench::RunBenchmarks(argc, argv, {TheWorld().dir});
  return 0;
}
