// The REPORT step on generated databases of 10,000 and 100,000 contacts (3 activities each):
// a report with two break levels (state, then sales stage) with their subtotals, the
// activities of each contact, a computed column and the grand total, written to a file with
// the plain printer. Beside it a plain-SQLite baseline reads the same contacts from a copy
// (one table of the records in selection order, one of their activities, WAL) in one read
// transaction, and prints the same report with the same code (the compiled layout, the
// merge values, address blocks and the report engine) into a file through stdio. At the end
// the ratio ours / baseline is printed; ours at 100,000 against ours at 10,000 shows whether
// the time grows linearly.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_file.h"
#include "installation.h"
#include "merge/address_block.h"
#include "merge/field_values.h"
#include "platform/coding.h"
#include "platform/layout.h"
#include "records/activity_record.h"
#include "records/contact_record.h"
#include "records/field_dictionary.h"
#include "records/report_records.h"
#include "reports/layout_compiler.h"
#include "reports/report_engine.h"
#include "reports/report_run.h"
#include "selection/batch_progress.h"
#include "selection/selection_builder.h"
#include "selection/selection_file.h"
#include "selection/task_records.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "tools/ovsetup/report_definitions.h"
#include "tools/ovsetup/task_definitions.h"
#include "ui/keyboard.h"

namespace {

using namespace ov;

using bench::Check;
using bench::Open;

constexpr char kReport[] =
    "report BENCH\n"
    "description Two levels and totals\n"
    "form REPORT\n"
    "column 1 12 2 [55]*[56]/100\n"
    "|[HEADER]\n"
    "|Contacts by state and stage                              Page [2(3)]\n"
    "|[BRK1 27]\n"
    "|State [27] [27D]\n"
    "|[BRK2 54]\n"
    "|  Stage [54] [54D]\n"
    "|[DETAIL]\n"
    "|    [22(25)] [33(15)] [55] [T1]\n"
    "|[ACTIVITY]\n"
    "|        [12] [13] [16]\n"
    "|[SUB2 54]\n"
    "|  Stage [54] [3(6)] [55] [T1]\n"
    "|[SUB1 27]\n"
    "|State [27] [3(6)] [55] [T1]\n"
    "|\n"
    "|[TOTAL]\n"
    "|All [3(6)] [55] [T1]\n"
    "|[END]\n";

// A report's lines into a file, as the plain printer writes them.
class FileSink : public reports::ReportSink {
 public:
  explicit FileSink(std::FILE* out) : out_(out) {}
  void Line(std::string_view text) override {
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fputs("\r\n", out_);
  }
  void PageEnd() override { std::fputc('\f', out_); }

 private:
  std::FILE* out_;
};

struct World {
  std::filesystem::path dir;
  records::DictionaryBlock contacts{}, companies{};
  std::vector<Byte> detail;
  sqlite3* baseline = nullptr;
};

bench::NoKeys no_keys;

// The generated database of `contacts` contacts, its selection and the baseline's copy; the
// current directory is its system directory.
World& TheWorld(int contacts) {
  static std::map<int, std::unique_ptr<World>> worlds;
  std::unique_ptr<World>& slot = worlds[contacts];
  if (slot) {
    std::filesystem::current_path(slot->dir);
    return *slot;
  }
  (void)store::CloseAll();
  slot = std::make_unique<World>();
  World* w = slot.get();
  w->dir = bench::Install("reports_bench." + std::to_string(contacts),
                          "--generate " + std::to_string(contacts));
  Session& s = TheSession();
  s.user_id = "NNN";
  s.multi_contact = 'Y';
  s.country_code = "US";
  Check(records::LoadDictionary(records::kContactDictionaryFile, &w->contacts), "DDB.SYS");
  Check(records::LoadDictionary(records::kCompanyDictionaryFile, &w->companies), "DCB.SYS");
  ui::SetKeySource(&no_keys);
  const std::string reports = (w->dir / "reports").string();
  std::filesystem::create_directories(reports);
  std::FILE* text = std::fopen((reports + "/bench.txt").c_str(), "w");
  std::fputs(kReport, text);
  std::fclose(text);
  Check(setup::CompileReports(reports, "SALES").empty(), "report");

  setup::TaskRecords tasks;
  Check(setup::ParseTaskDefinitions("task RPT\nselection A\nsort 27 A\nsort 54 A\nsort 22 A\n"
                                    "unattended\nstep 1 REPORT BENCH\n"
                                    "  report F printer PLAIN file REPORT.TXT\n",
                                    &tasks)
            .empty(),
        "task text");
  w->detail = tasks[selection::StepDetailKey("RPT", 1)];
  Check(setup::WriteTaskFile("SALES", tasks).empty(), "P7.DAT");
  Check(bench::BuildSelection("RPT", w->contacts, w->companies) == 0, "selection");
  const std::string path = selection::SelectionPath();

  // The baseline: the selected contacts in selection order and their activities.
  w->baseline = bench::OpenBaseline((w->dir / "baseline.db").string());
  sqlite3_exec(w->baseline,
               "CREATE TABLE contacts(pos INTEGER PRIMARY KEY, record BLOB);"
               "CREATE TABLE activities(pos INTEGER, seq INTEGER, record BLOB,"
               " PRIMARY KEY(pos, seq)) WITHOUT ROWID;",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_stmt* insert_activity = nullptr;
  sqlite3_prepare_v2(w->baseline, "INSERT INTO contacts VALUES(?, ?)", -1, &insert, nullptr);
  sqlite3_prepare_v2(w->baseline, "INSERT INTO activities VALUES(?, ?, ?)", -1, &insert_activity,
                     nullptr);
  sqlite3_exec(w->baseline, "BEGIN", nullptr, nullptr, nullptr);
  store::Handle p1 = Open("SALES\\P1.DAT", store::kOpenReadOnly);
  store::Handle p4 = Open("SALES\\P4.DAT", store::kOpenReadOnly);
  store::Handle sort = Open(path, store::kOpenReadOnly);
  std::vector<Byte> record(records::kContactBufferSize);
  std::vector<Byte> activity(records::kActivityStoredMax);
  int n = 0;
  while (store::ReadNextViaSortFile(p1, sort, record) == 0) {
    ++n;
    sqlite3_bind_int(insert, 1, n);
    sqlite3_bind_blob(insert, 2, record.data(), DecodeFixed16(record), SQLITE_TRANSIENT);
    Check(sqlite3_step(insert) == SQLITE_DONE, "baseline insert");
    sqlite3_reset(insert);
    const std::string number = layout::GetRaw(record, records::contact::kNumber);
    (void)store::Start(p4, 0, number);
    for (int seq = 0; store::ReadNext(p4, activity) == 0; ++seq) {
      if (layout::GetRaw(activity, records::activity::kContactNumber) != number) break;
      sqlite3_bind_int(insert_activity, 1, n);
      sqlite3_bind_int(insert_activity, 2, seq);
      sqlite3_bind_blob(insert_activity, 3, activity.data(), DecodeFixed16(activity),
                        SQLITE_TRANSIENT);
      Check(sqlite3_step(insert_activity) == SQLITE_DONE, "baseline activity");
      sqlite3_reset(insert_activity);
    }
  }
  Check(n == contacts, "every contact selected");
  for (store::Handle h : {sort, p1, p4}) (void)store::CloseFile(h);
  sqlite3_finalize(insert);
  sqlite3_finalize(insert_activity);
  sqlite3_exec(w->baseline, "COMMIT", nullptr, nullptr, nullptr);
  return *w;
}

void Ours(benchmark::State& state, int contacts) {
  World& w = TheWorld(contacts);
  const std::string path = selection::SelectionPath();
  for (auto _ : state) {
    bench::FirstStep step("RPT", w.contacts, w.companies);
    step.context.selection_path = path;
    step.context.argument = "BENCH";
    step.context.detail = w.detail;
    Check(reports::PerformReport(step.context) == 0, "REPORT");
  }
  state.SetItemsProcessed(state.iterations() * contacts);
}

void Baseline(benchmark::State& state, int contacts) {
  World& w = TheWorld(contacts);
  store::Handle ddb = Open("SALES\\DDB.SYS", store::kOpenReadOnly);
  store::Handle dcb = Open("SALES\\DCB.SYS", store::kOpenReadOnly);
  store::Handle p3 = Open("SALES\\P3.DAT", store::kOpenReadOnly);
  store::Handle p5 = Open("SALES\\P5.DAT", store::kOpenReadOnly);
  store::Handle p6 = Open("SALES\\P6.DAT", store::kOpenReadOnly);
  std::array<Byte, records::kReportHeaderSize> header{};
  Check(store::ReadRecord(p5, records::ReportKey("BENCH"), header) == 0, "report");
  std::vector<Byte> layout_record(records::kLayoutBufferSize);
  Check(store::ReadRecord(p6, records::ReportLayoutKey("BENCH"), layout_record) == 0, "layout");
  reports::CompiledLayout layout;
  reports::CompileError error;
  Check(
      reports::CompileLayout(records::ReportLayoutLines(layout_record),
                             {&w.contacts, &w.companies, ddb, dcb, header, false}, &layout, &error),
      "compile");
  const std::array<std::string, reports::kPrompts> prompts{};
  sqlite3_stmt* scan = nullptr;
  sqlite3_stmt* acts = nullptr;
  sqlite3_prepare_v2(w.baseline, "SELECT pos, record FROM contacts ORDER BY pos", -1, &scan,
                     nullptr);
  sqlite3_prepare_v2(w.baseline, "SELECT record FROM activities WHERE pos = ? ORDER BY seq", -1,
                     &acts, nullptr);
  std::vector<Byte> contact(records::kContactBufferSize);
  for (auto _ : state) {
    std::FILE* out = std::fopen("BASELINE.TXT", "w");
    FileSink sink(out);
    merge::MergeValues values(w.contacts, ddb, p3);
    merge::AddressBlockBuilder address(p3);
    reports::ReportEngine engine(layout, {1, 60, 80}, values, nullptr, prompts, sink);
    sqlite3_exec(w.baseline, "BEGIN", nullptr, nullptr, nullptr);
    while (sqlite3_step(scan) == SQLITE_ROW) {
      const auto* bytes = static_cast<const Byte*>(sqlite3_column_blob(scan, 1));
      std::fill(contact.begin(), contact.end(), 0);
      std::memcpy(contact.data(), bytes, static_cast<std::size_t>(sqlite3_column_bytes(scan, 1)));
      values.SetContact(contact);
      engine.BeginRecord(contact, {}, address.Build(contact, values, true));
      sqlite3_bind_int(acts, 1, sqlite3_column_int(scan, 0));
      while (sqlite3_step(acts) == SQLITE_ROW) {
        const auto* a = static_cast<const Byte*>(sqlite3_column_blob(acts, 0));
        records::ActivityWorkingForm activity = records::FromStoredForm(
            ConstByteSpan(a, static_cast<std::size_t>(sqlite3_column_bytes(acts, 0))));
        engine.Activity(activity);
      }
      sqlite3_reset(acts);
      engine.EndRecord();
    }
    engine.Finish();
    sqlite3_reset(scan);
    sqlite3_exec(w.baseline, "COMMIT", nullptr, nullptr, nullptr);
    std::fclose(out);
  }
  state.SetItemsProcessed(state.iterations() * contacts);
  sqlite3_finalize(scan);
  sqlite3_finalize(acts);
  for (store::Handle h : {ddb, dcb, p3, p5, p6}) (void)store::CloseFile(h);
}

}  // namespace

int main(int argc, char** argv) {
  for (const int contacts : {10000, 100000}) {
    const std::string name = "report_" + std::to_string(contacts) + "_to_a_file";
    benchmark::RegisterBenchmark((name + "/ours").c_str(), Ours, contacts)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "/baseline").c_str(), Baseline, contacts)
        ->Unit(benchmark::kMillisecond);
  }
  const auto dir = [](int contacts) {
    return std::filesystem::temp_directory_path() /
           ("reports_bench." + std::to_string(contacts) + "." + std::to_string(getpid()));
  };
  ov::bench::RunBenchmarks(argc, argv, {dir(10000), dir(100000)});
  return 0;
}
