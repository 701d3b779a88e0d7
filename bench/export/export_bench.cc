// Exports on a generated database of 100,000 contacts, each beside the sqlite3 shell doing
// the same over a plain table of the same columns (text, as the export writes them):
//   - EXPORT of every contact to CSV, ten columns, which gives every contact its export
//     date; beside it `.mode csv` writing the same columns and the UPDATE of every row's
//     export date, in one transaction;
//   - REMOTE of the 10% of contacts marked changed: the CSV of them, then their marks
//     cleared and export dates set; beside it the SELECT of the marked rows and the UPDATE of
//     them in one transaction. Each iteration marks the same contacts again first, untimed.
// The export runs without a selection file, in record-number order; the file is written
// under a temporary name, flushed to the disk and renamed, as every export is. At the end
// the ratio ours / baseline is printed.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_file.h"
#include "export/value_text.h"
#include "platform/coding.h"
#include "ratio_reporter.h"
#include "records/contact_record.h"
#include "records/field_dictionary.h"
#include "selection/selection_builder.h"
#include "selection/selection_file.h"
#include "selection/task_records.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "tasks/export_step.h"
#include "tools/ovsetup/export_definitions.h"
#include "tools/ovsetup/task_definitions.h"
#include "ui/keyboard.h"

namespace {

using namespace ov;
using bench::Check;

constexpr int kContacts = 100000;
constexpr std::size_t kChangeMark = 393;
// The exported fields: number, company, address 1, city, state, zip, phone, first and last
// name, e-mail; their offsets and widths in a contact.
constexpr char kFields[] = "21 22 23 26 27 28 29 31 33 51";
constexpr struct {
  const char* column;
  std::size_t offset, width;
} kColumns[] = {
    {"number", 2, 10}, {"company", 12, 30}, {"address", 42, 30}, {"city", 132, 20},
    {"state", 152, 2}, {"zip", 154, 10},    {"phone", 164, 20},  {"first", 199, 15},
    {"last", 215, 20}, {"email", 406, 40},
};

class NoKeys : public ui::KeySource {
 public:
  bool KeyReady() override { return false; }
  console::KeyCode GetKey() override { return console::kKeyEsc; }
  void AwaitKey(int) override {}
};

struct World {
  std::filesystem::path dir;
  records::DictionaryBlock contacts{}, companies{};
  NoKeys keys;
};

store::Handle Open(const char* path, int mode) {
  std::string p = path;
  store::Handle h = 0;
  Check(store::OpenFile(p, mode, &h) == 0, path);
  return h;
}

// Marks every tenth contact changed ('Y'), the others not.
void MarkEveryTenth() {
  store::Handle p1 = Open("SALES\\P1.DAT", store::kOpenNormal);
  std::vector<Byte> record(records::kContactBufferSize);
  std::vector<std::vector<Byte>> all;
  (void)store::Start(p1, 0, "");
  while (store::ReadNext(p1, record) == 0)
    all.emplace_back(record.begin(), record.begin() + DecodeFixed16(record));
  Check(store::BeginBulk(p1) == 0, "bulk");
  for (std::size_t i = 0; i < all.size(); ++i) {
    all[i][kChangeMark] = i % 10 == 0 ? 'Y' : 'N';
    Check(store::WriteRecord(p1, std::string(all[i].begin() + 2, all[i].begin() + 12), all[i]) == 0,
          "mark");
  }
  Check(store::EndBulk(p1) == 0, "commit");
  (void)store::CloseFile(p1);
}

void Sql(const char* script) {
  const std::string command =
      "sqlite3 baseline.db >/dev/null <<'EOF'\n" + std::string(script) + "\nEOF";
  Check(std::system(command.c_str()) == 0, "sqlite3");
}

World& TheWorld() {
  static World* world = [] {
    auto* w = new World;
    w->dir = std::filesystem::temp_directory_path() / ("export_bench." + std::to_string(getpid()));
    std::filesystem::remove_all(w->dir);
    const std::string command = std::string(OVSETUP_PATH) + " --generate " +
                                std::to_string(kContacts) + " " + w->dir.string() + " >/dev/null";
    Check(std::system(command.c_str()) == 0, "ovsetup --generate");
    std::filesystem::current_path(w->dir);
    Session& s = TheSession();
    s.database_dir = s.activity_dir = s.definitions_dir = "SALES";
    s.database_name = "SALES";
    s.user_id = "NNN";
    s.multi_contact = ' ';
    s.users = 1;
    Check(store::Initialise() == 0, "initialise");
    Check(records::LoadDictionary(records::kContactDictionaryFile, &w->contacts), "DDB.SYS");
    ui::SetKeySource(&w->keys);

    setup::ExportRecords exports;
    Check(setup::ParseExportDefinitions(std::string("export CSV\n  format CSV\n  file OURS.CSV\n"
                                                    "  fields ") +
                                            kFields + "\n",
                                        &exports)
              .empty(),
          "export text");
    std::filesystem::create_directories("exports");
    std::string error;
    const std::string text = setup::ExportDefinitionsText(exports, &error);
    std::FILE* f = std::fopen("exports/bench.txt", "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
    Check(setup::CompileExports("exports", "SALES").empty(), "P5.DAT");
    setup::TaskRecords tasks;
    Check(setup::ParseTaskDefinitions("task CSV\nselection A\nno-selection-file\nunattended\n"
                                      "step 1 EXPORT CSV\n",
                                      &tasks)
              .empty(),
          "task text");
    Check(setup::WriteTaskFile("SALES", tasks).empty(), "P7.DAT");
    MarkEveryTenth();

    // The baseline: the same columns as the export writes them, the mark and the date.
    std::string create = "PRAGMA journal_mode = WAL; CREATE TABLE contacts(";
    for (const auto& c : kColumns) create += std::string(c.column) + " TEXT, ";
    create += "mark TEXT, exported TEXT);";
    sqlite3* db = nullptr;
    Check(sqlite3_open("baseline.db", &db) == SQLITE_OK, "open");
    Check(sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK, "create");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO contacts VALUES(?,?,?,?,?,?,?,?,?,?,?,'')", -1, &insert,
                       nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    store::Handle p1 = Open("SALES\\P1.DAT", store::kOpenReadOnly);
    std::vector<Byte> record(records::kContactBufferSize);
    (void)store::Start(p1, 0, "");
    int n = 0;
    while (store::ReadNext(p1, record) == 0) {
      int i = 1;
      for (const auto& c : kColumns) {
        const std::string v =
            exporting::PlainText(ConstByteSpan(record).subspan(c.offset, c.width));
        sqlite3_bind_text(insert, i++, v.c_str(), -1, SQLITE_TRANSIENT);
      }
      sqlite3_bind_text(insert, i, record[kChangeMark] == 'Y' ? "Y" : "N", -1, SQLITE_STATIC);
      Check(sqlite3_step(insert) == SQLITE_DONE, "baseline insert");
      sqlite3_reset(insert);
      ++n;
    }
    Check(n == kContacts, "every contact");
    (void)store::CloseFile(p1);
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return w;
  }();
  return *world;
}

int RunStep(World& w, bool remote) {
  store::Handle p7 = Open("SALES\\P7.DAT", store::kOpenNormal);
  std::vector<Byte> header(selection::kTaskHeaderSize, 0);
  Check(store::ReadRecord(p7, selection::HeaderKey("CSV"), header) == 0, "task header");
  std::vector<Byte> restart(selection::kRestartSize, 0);
  selection::PrepareRestart("CSV", restart);
  selection::StepContext step;
  step.p7 = p7;
  step.restarts = p7;
  step.step_number = 1;
  step.argument = "CSV";
  step.restart = restart;
  step.header = header;
  step.contacts = &w.contacts;
  step.companies = &w.companies;
  step.attended = false;
  const int result = remote ? tasks::PerformRemote(step) : tasks::PerformExport(step);
  (void)store::CloseFile(p7);
  return result;
}

std::string Columns() {
  std::string list;
  for (const auto& c : kColumns) list += (list.empty() ? "" : ", ") + std::string(c.column);
  return list;
}

void BM_Csv_Ours(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) Check(RunStep(w, false) == 0, "EXPORT");
}

void BM_Csv_Baseline(benchmark::State& state) {
  TheWorld();
  const std::string script = ".mode csv\n.headers on\n.output BASE.CSV\nBEGIN;\nSELECT " +
                             Columns() +
                             " FROM contacts;\nUPDATE contacts SET exported = '20240315';\nCOMMIT;";
  for (auto _ : state) Sql(script.c_str());
}

void BM_Remote_Ours(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) {
    state.PauseTiming();
    MarkEveryTenth();
    state.ResumeTiming();
    Check(RunStep(w, true) == 0, "REMOTE");
  }
}

void BM_Remote_Baseline(benchmark::State& state) {
  TheWorld();
  const std::string script = ".mode csv\n.headers on\n.output BASE.CSV\nBEGIN;\nSELECT " +
                             Columns() +
                             " FROM contacts WHERE mark = 'Y';\nUPDATE contacts SET mark = 'N', "
                             "exported = '20240315' WHERE mark = 'Y';\nCOMMIT;";
  for (auto _ : state) {
    state.PauseTiming();
    Sql("UPDATE contacts SET mark = CASE WHEN rowid % 10 = 1 THEN 'Y' ELSE 'N' END;");
    state.ResumeTiming();
    Sql(script.c_str());
  }
}

BENCHMARK(BM_Csv_Ours)->Name("csv_100000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Csv_Baseline)->Name("csv_100000/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Remote_Ours)->Name("remote_100000_10pct/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Remote_Baseline)->Name("remote_100000_10pct/baseline")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ov::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::filesystem::current_path("/");
  std::filesystem::remove_all(TheWorld().dir);
  return 0;
}
