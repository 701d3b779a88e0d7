// The task selection and the UPDATE step on a generated database of 100,000 contacts (the
// tasks_1m_bench binary: 1,000,000), each beside a plain-SQLite baseline doing the same work
// on a copy of the contacts (one table of the records with an index per key of P1.DAT, WAL,
// the same synchronous setting):
//   selection F: kind F with two conditions (state EQ, last name GE "M"), sorted on
//              the state descending and the company name, into a sort file; the baseline
//              reads every record, tests the same two conditions and writes the same keys
//              into a table, in one transaction.
//   selection A: every contact, sorted on the same two fields; the baseline reads every
//              record and writes its key into the table, in one transaction.
//   update:    UPDATE adding 1 to the expected revenue of 10,000 selected contacts; the
//              baseline reads and rewrites the same records in selection order, in one
//              transaction.
// At the end the ratio ours / baseline of each pair is printed.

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
#include "platform/layout.h"
#include "records/contact_record.h"
#include "records/field_dictionary.h"
#include "selection/selection_builder.h"
#include "selection/selection_file.h"
#include "selection/task_records.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "tasks/step_registry.h"
#include "tasks/update_step.h"
#include "tools/ovsetup/task_definitions.h"
#include "ui/keyboard.h"

namespace {

using namespace ov;
using bench::Check;

#ifndef OV_BENCH_CONTACTS
#define OV_BENCH_CONTACTS 100000
#endif
constexpr int kContacts = OV_BENCH_CONTACTS;
constexpr int kUpdated = 10000;
constexpr int kState = 152, kCompany = 12, kLastName = 215, kRevenue = 455;
constexpr layout::Field kDouble{"v", 0, 8, layout::Kind::kDouble};

struct World {
  std::filesystem::path dir;
  std::string state;         // the state the selection asks for
  std::string last_updated;  // record number of the 10,000th contact
  records::DictionaryBlock contacts{}, companies{};
  sqlite3* baseline = nullptr;
  bench::NoKeys keys;
};

std::vector<Byte> CriteriaRecord(const std::string& id, const std::string& state) {
  std::vector<Byte> r(selection::kCriteriaSize, 0);
  EncodeFixed16(r, selection::kCriteriaSize);
  const std::string key = selection::CriteriaKey(id);
  std::memcpy(r.data() + 2, key.data(), 12);
  std::memset(r.data() + 14, ' ', 134);
  std::memcpy(r.data() + 14, "A AND B", 7);
  Byte* a = r.data() + 14 + 134;
  EncodeFixed16(ByteSpan(a, 2), 27);
  std::memcpy(a + 2, "EQ", 2);
  std::memset(a + 4, ' ', 24);
  std::memcpy(a + 4, state.data(), 2);
  Byte* b = a + 28;
  EncodeFixed16(ByteSpan(b, 2), 33);
  std::memcpy(b + 2, "GE", 2);
  std::memset(b + 4, ' ', 24);
  b[4] = 'M';
  std::memset(r.data() + 876, ' ', 26);
  return r;
}

std::vector<Byte> UpdateDetail(const std::string& id) {
  std::vector<Byte> d(2560, 0);
  EncodeFixed16(d, 2560);
  const std::string key = selection::StepDetailKey(id, 1);
  std::memcpy(d.data() + 2, key.data(), 12);
  std::memset(d.data() + 35, ' ', 177);
  d[35 + 55 - 21] = '+';
  layout::PutDouble(ByteSpan(d).subspan(212 + kRevenue, 8), kDouble, 1.0);
  return d;
}

World& TheWorld() {
  static World* world = [] {
    auto* w = new World;
    w->dir = bench::Install("tasks_bench", "--generate " + std::to_string(kContacts));
    Session& s = TheSession();
    s.user_id = "NNN";
    s.multi_contact = 'Y';
    Check(records::LoadDictionary(records::kContactDictionaryFile, &w->contacts), "DDB.SYS");
    Check(records::LoadDictionary(records::kCompanyDictionaryFile, &w->companies), "DCB.SYS");
    ui::SetKeySource(&w->keys);

    // The baseline: the same records in a plain table, an index per key of P1.DAT.
    w->baseline = bench::OpenBaseline((w->dir / "baseline.db").string());
    sqlite3_exec(w->baseline,
                 "CREATE TABLE contacts(pos INTEGER PRIMARY KEY, number BLOB, company BLOB,"
                 " last BLOB, zip BLOB, company_number BLOB, record BLOB);"
                 "CREATE UNIQUE INDEX k0 ON contacts(number); CREATE INDEX k1 ON contacts(company);"
                 "CREATE INDEX k2 ON contacts(last); CREATE INDEX k3 ON contacts(zip);"
                 "CREATE INDEX k4 ON contacts(company_number);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(w->baseline, "INSERT INTO contacts VALUES(NULL,?,?,?,?,?,?)", -1, &insert,
                       nullptr);
    sqlite3_exec(w->baseline, "BEGIN", nullptr, nullptr, nullptr);
    store::Handle p1 = bench::Open("SALES\\P1.DAT", store::kOpenReadOnly);
    std::vector<Byte> record(records::kContactBufferSize);
    (void)store::Start(p1, 0, "");
    int n = 0;
    while (store::ReadNext(p1, record) == 0) {
      const int length = DecodeFixed16(record);
      if (n == 0) w->state.assign(record.begin() + kState, record.begin() + kState + 2);
      if (++n == kUpdated) w->last_updated.assign(record.begin() + 2, record.begin() + 12);
      sqlite3_bind_blob(insert, 1, record.data() + 2, 10, SQLITE_TRANSIENT);
      sqlite3_bind_blob(insert, 2, record.data() + 12, 30, SQLITE_TRANSIENT);
      sqlite3_bind_blob(insert, 3, record.data() + 215, 20, SQLITE_TRANSIENT);
      sqlite3_bind_blob(insert, 4, record.data() + 154, 10, SQLITE_TRANSIENT);
      sqlite3_bind_blob(insert, 5, record.data() + 396, 10, SQLITE_TRANSIENT);
      sqlite3_bind_blob(insert, 6, record.data(), length, SQLITE_TRANSIENT);
      Check(sqlite3_step(insert) == SQLITE_DONE, "baseline insert");
      sqlite3_reset(insert);
    }
    (void)store::CloseFile(p1);
    sqlite3_finalize(insert);
    sqlite3_exec(w->baseline, "COMMIT; CREATE TABLE sel(key BLOB PRIMARY KEY, pos INTEGER);",
                 nullptr, nullptr, nullptr);

    setup::TaskRecords tasks;
    const std::string text =
        "task PICK\nselection F\nunattended\nsort 27 D\nsort 22 A\nstep 1 PAUSE\n"
        "task ALL\nselection A\nunattended\nsort 27 D\nsort 22 A\nstep 1 PAUSE\n"
        "task UPD\nselection A\nunattended\nrange LE 0 " +
        w->last_updated + "\nstep 1 UPDATE\n";
    Check(setup::ParseTaskDefinitions(text, &tasks).empty(), "task text");
    for (const auto& r : {CriteriaRecord("PICK", w->state), UpdateDetail("UPD")})
      tasks[std::string(r.begin() + 2, r.begin() + 14)] = r;
    Check(setup::WriteTaskFile("SALES", tasks).empty(), "P7.DAT");
    return w;
  }();
  return *world;
}

// The baseline's sort key: the state complemented, the company name, the record number.
std::string BaselineKey(const Byte* record) {
  std::string key;
  for (int i = 0; i < 2; ++i) key.push_back(static_cast<char>(255 - record[kState + i]));
  key.append(reinterpret_cast<const char*>(record + kCompany), 30);
  key.append(reinterpret_cast<const char*>(record + 2), 10);
  return key;
}

void BM_SelectionByCriteria_Ours(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state)
    Check(bench::BuildSelection("PICK", w.contacts, w.companies) == 0, "selection");
}

void BM_SelectionOfAll_Ours(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state)
    Check(bench::BuildSelection("ALL", w.contacts, w.companies) == 0, "selection");
}

// The baseline of a selection: every contact, or those that meet the two conditions.
void SelectionBaseline(benchmark::State& state, bool by_criteria) {
  World& w = TheWorld();
  sqlite3_stmt* scan = nullptr;
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(w.baseline, "SELECT pos, record FROM contacts ORDER BY company", -1, &scan,
                     nullptr);
  sqlite3_prepare_v2(w.baseline, "INSERT INTO sel VALUES(?, ?)", -1, &insert, nullptr);
  for (auto _ : state) {
    sqlite3_exec(w.baseline, "BEGIN; DELETE FROM sel;", nullptr, nullptr, nullptr);
    while (sqlite3_step(scan) == SQLITE_ROW) {
      const auto* record = static_cast<const Byte*>(sqlite3_column_blob(scan, 1));
      if (by_criteria) {
        if (std::memcmp(record + kState, w.state.data(), 2) != 0) continue;
        if (record[kLastName] < 'M') continue;
      }
      const std::string key = BaselineKey(record);
      sqlite3_bind_blob(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int64(insert, 2, sqlite3_column_int64(scan, 0));
      Check(sqlite3_step(insert) == SQLITE_DONE, "baseline sel insert");
      sqlite3_reset(insert);
    }
    sqlite3_reset(scan);
    sqlite3_exec(w.baseline, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(scan);
  sqlite3_finalize(insert);
}

void BM_SelectionByCriteria_Baseline(benchmark::State& state) { SelectionBaseline(state, true); }
void BM_SelectionOfAll_Baseline(benchmark::State& state) { SelectionBaseline(state, false); }

void BM_Update10000_Ours(benchmark::State& state) {
  World& w = TheWorld();
  Check(bench::BuildSelection("UPD", w.contacts, w.companies) == 0, "update selection");
  const std::vector<Byte> detail = UpdateDetail("UPD");
  const std::string path = selection::SelectionPath();
  for (auto _ : state) {
    bench::FirstStep step("UPD", w.contacts, w.companies);
    step.context.restarts = 0;  // the step's progress stays in memory
    step.context.selection_path = path;
    step.context.detail = detail;
    Check(tasks::PerformUpdate(step.context) == 0, "UPDATE");
  }
}

void BM_Update10000_Baseline(benchmark::State& state) {
  World& w = TheWorld();
  sqlite3_stmt* fill = nullptr;
  sqlite3_prepare_v2(w.baseline,
                     "INSERT INTO sel SELECT number, pos FROM contacts WHERE number <= ?", -1,
                     &fill, nullptr);
  sqlite3_exec(w.baseline, "DELETE FROM sel", nullptr, nullptr, nullptr);
  sqlite3_bind_blob(fill, 1, w.last_updated.data(), 10, SQLITE_TRANSIENT);
  Check(sqlite3_step(fill) == SQLITE_DONE, "baseline selection");
  sqlite3_finalize(fill);
  sqlite3_stmt* walk = nullptr;
  sqlite3_stmt* read = nullptr;
  sqlite3_stmt* write = nullptr;
  sqlite3_prepare_v2(w.baseline, "SELECT pos FROM sel ORDER BY key", -1, &walk, nullptr);
  sqlite3_prepare_v2(w.baseline, "SELECT record FROM contacts WHERE pos = ?", -1, &read, nullptr);
  sqlite3_prepare_v2(w.baseline, "UPDATE contacts SET record = ? WHERE pos = ?", -1, &write,
                     nullptr);
  std::vector<Byte> record;
  for (auto _ : state) {
    sqlite3_exec(w.baseline, "BEGIN", nullptr, nullptr, nullptr);
    while (sqlite3_step(walk) == SQLITE_ROW) {
      const sqlite3_int64 pos = sqlite3_column_int64(walk, 0);
      sqlite3_bind_int64(read, 1, pos);
      Check(sqlite3_step(read) == SQLITE_ROW, "baseline read");
      const auto* bytes = static_cast<const Byte*>(sqlite3_column_blob(read, 0));
      record.assign(bytes, bytes + sqlite3_column_bytes(read, 0));
      sqlite3_reset(read);
      const ByteSpan revenue = ByteSpan(record).subspan(kRevenue, 8);
      layout::PutDouble(revenue, kDouble, layout::GetDouble(revenue, kDouble) + 1.0);
      sqlite3_bind_blob(write, 1, record.data(), static_cast<int>(record.size()), SQLITE_STATIC);
      sqlite3_bind_int64(write, 2, pos);
      Check(sqlite3_step(write) == SQLITE_DONE, "baseline write");
      sqlite3_reset(write);
    }
    sqlite3_reset(walk);
    sqlite3_exec(w.baseline, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(walk);
  sqlite3_finalize(read);
  sqlite3_finalize(write);
}

const std::string kSize = std::to_string(kContacts);
BENCHMARK(BM_SelectionByCriteria_Ours)
    ->Name("selection_F_two_conditions/" + kSize + "/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionByCriteria_Baseline)
    ->Name("selection_F_two_conditions/" + kSize + "/baseline")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionOfAll_Ours)
    ->Name("selection_A_two_sorts/" + kSize + "/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionOfAll_Baseline)
    ->Name("selection_A_two_sorts/" + kSize + "/baseline")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Update10000_Ours)->Name("update_10000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Update10000_Baseline)->Name("update_10000/baseline")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ov::bench::RunBenchmarks(argc, argv, {TheWorld().dir});
  return 0;
}
