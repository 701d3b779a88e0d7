// The LETTER step on a generated database of 10,000 contacts: the demo's follow-up letter
// (an address block, merge fields, a justified paragraph) for every contact of the
// selection, written to a file with the plain printer. Beside it a plain-SQLite baseline
// reads the same contacts from a copy (one table of the records, WAL) in one read
// transaction, in the same order, and formats the same letters with the same code (merge
// values, address blocks, the page formatter) into a file through stdio. At the end the
// ratio ours / baseline is printed.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_file.h"
#include "merge/address_block.h"
#include "merge/field_values.h"
#include "merge/page_formatter.h"
#include "platform/coding.h"
#include "platform/layout.h"
#include "ratio_reporter.h"
#include "records/contact_record.h"
#include "records/field_dictionary.h"
#include "records/letter_pages.h"
#include "records/letter_records.h"
#include "selection/batch_progress.h"
#include "selection/selection_builder.h"
#include "selection/selection_file.h"
#include "selection/task_records.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "tasks/letter_step.h"
#include "tools/ovsetup/task_definitions.h"
#include "ui/keyboard.h"

namespace {

using namespace ov;

constexpr int kContacts = 10000;
constexpr char kLetter[] = "FOLLOW";

using bench::Check;

class NoKeys : public ui::KeySource {
 public:
  bool KeyReady() override { return false; }
  console::KeyCode GetKey() override { return console::kKeyEsc; }
  void AwaitKey(int) override {}
};

struct World {
  std::filesystem::path dir;
  records::DictionaryBlock contacts{}, companies{};
  std::vector<Byte> detail;
  sqlite3* baseline = nullptr;
  NoKeys keys;
};

store::Handle Open(const char* path, int mode) {
  std::string p = path;
  store::Handle h = 0;
  Check(store::OpenFile(p, mode, &h) == 0, path);
  return h;
}

World& TheWorld() {
  static World* world = [] {
    auto* w = new World;
    w->dir = std::filesystem::temp_directory_path() / ("letters_bench." + std::to_string(getpid()));
    std::filesystem::remove_all(w->dir);
    const std::string command = std::string(OVSETUP_PATH) + " --generate " +
                                std::to_string(kContacts) + " " + w->dir.string() + " >/dev/null";
    Check(std::system(command.c_str()) == 0, "ovsetup --generate");
    std::filesystem::current_path(w->dir);
    Session& s = TheSession();
    s.database_dir = s.activity_dir = s.definitions_dir = "SALES";
    s.user_id = "NNN";
    s.multi_contact = 'Y';
    s.users = 1;
    s.letter_logging = 0;
    s.word_processor = '0';
    s.country_code = "US";
    Check(store::Initialise() == 0, "initialise");
    Check(records::LoadDictionary(records::kContactDictionaryFile, &w->contacts), "DDB.SYS");
    Check(records::LoadDictionary(records::kCompanyDictionaryFile, &w->companies), "DCB.SYS");
    ui::SetKeySource(&w->keys);

    // The task and its selection of every contact.
    setup::TaskRecords tasks;
    Check(setup::ParseTaskDefinitions("task LTR\nselection A\nunattended\nstep 1 LETTER FOLLOW\n"
                                      "  letter F printer PLAIN file LETTERS.TXT\n",
                                      &tasks)
              .empty(),
          "task text");
    w->detail = tasks[selection::StepDetailKey("LTR", 1)];
    Check(setup::WriteTaskFile("SALES", tasks).empty(), "P7.DAT");
    store::Handle p7 = Open("SALES\\P7.DAT", store::kOpenNormal);
    std::vector<Byte> header(selection::kTaskHeaderSize, 0);
    Check(store::ReadRecord(p7, selection::HeaderKey("LTR"), header) == 0, "task header");
    selection::SelectionRequest request;
    request.p7 = p7;
    request.header = header;
    request.contacts = &w->contacts;
    request.companies = &w->companies;
    request.attended = false;
    std::string path = selection::SelectionPath();
    Check(selection::BuildTaskSelection(request, &path) == 0, "selection");
    (void)store::CloseFile(p7);

    // The baseline: the selected contacts, in selection order, in a plain table.
    Check(sqlite3_open((w->dir / "baseline.db").c_str(), &w->baseline) == SQLITE_OK, "open");
    sqlite3_exec(w->baseline,
                 "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
                 "CREATE TABLE contacts(pos INTEGER PRIMARY KEY, record BLOB);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(w->baseline, "INSERT INTO contacts VALUES(NULL, ?)", -1, &insert, nullptr);
    sqlite3_exec(w->baseline, "BEGIN", nullptr, nullptr, nullptr);
    store::Handle p1 = Open("SALES\\P1.DAT", store::kOpenReadOnly);
    store::Handle sort = Open(path.c_str(), store::kOpenReadOnly);
    std::vector<Byte> record(records::kContactBufferSize);
    int n = 0;
    while (store::ReadNextViaSortFile(p1, sort, record) == 0) {
      sqlite3_bind_blob(insert, 1, record.data(), DecodeFixed16(record), SQLITE_TRANSIENT);
      Check(sqlite3_step(insert) == SQLITE_DONE, "baseline insert");
      sqlite3_reset(insert);
      ++n;
    }
    Check(n == kContacts, "every contact selected");
    (void)store::CloseFile(sort);
    (void)store::CloseFile(p1);
    sqlite3_finalize(insert);
    sqlite3_exec(w->baseline, "COMMIT", nullptr, nullptr, nullptr);
    return w;
  }();
  return *world;
}

void BM_Letter_Ours(benchmark::State& state) {
  World& w = TheWorld();
  const std::string path = selection::SelectionPath();
  for (auto _ : state) {
    store::Handle p7 = Open("SALES\\P7.DAT", store::kOpenNormal);
    std::vector<Byte> header(selection::kTaskHeaderSize, 0);
    Check(store::ReadRecord(p7, selection::HeaderKey("LTR"), header) == 0, "task header");
    std::vector<Byte> restart(selection::kRestartSize, 0);
    selection::PrepareRestart("LTR", restart);
    selection::StepContext step;
    step.p7 = p7;
    step.restarts = p7;
    step.selection_path = path;
    step.step_number = 1;
    step.argument = kLetter;
    step.detail = w.detail;
    step.restart = restart;
    step.header = header;
    step.contacts = &w.contacts;
    step.companies = &w.companies;
    step.attended = false;
    Check(tasks::PerformLetter(step) == 0, "LETTER");
    (void)store::CloseFile(p7);
  }
}

// The letter as PrintLetter writes it to a file without printer codes: the left margin's
// blanks, the text, a line end; pages apart by a form feed.
void BM_Letter_Baseline(benchmark::State& state) {
  World& w = TheWorld();
  store::Handle ddb = Open("SALES\\DDB.SYS", store::kOpenReadOnly);
  store::Handle p3 = Open("SALES\\P3.DAT", store::kOpenReadOnly);
  store::Handle p5 = Open("SALES\\P5.DAT", store::kOpenReadOnly);
  store::Handle p6 = Open("SALES\\P6.DAT", store::kOpenReadOnly);
  std::array<Byte, records::kLetterHeaderSize> header{};
  Check(store::ReadRecord(p5, records::LetterKey(kLetter), header) == 0, "letter");
  const auto field = [&](const char* name) {
    return layout::GetSignedWord(header, *layout::FindField(records::kLetterHeaderFields, name));
  };
  const merge::LetterGeometry geometry =
      merge::BoundedGeometry(field("left margin"), field("right margin"), 66);
  std::vector<records::StoredPage> pages;
  Check(records::ReadPageChain(p6, header, geometry.lines_per_page, &pages) ==
            records::ChainStatus::kComplete,
        "pages");
  const std::string margin(static_cast<std::size_t>(geometry.left - 1), ' ');
  sqlite3_stmt* scan = nullptr;
  sqlite3_prepare_v2(w.baseline, "SELECT record FROM contacts ORDER BY pos", -1, &scan, nullptr);
  std::vector<Byte> contact(records::kContactBufferSize);
  for (auto _ : state) {
    std::FILE* out = std::fopen("BASELINE.TXT", "w");
    merge::MergeValues values(w.contacts, ddb, p3);
    merge::AddressBlockBuilder address(p3);
    long count = 0;
    sqlite3_exec(w.baseline, "BEGIN", nullptr, nullptr, nullptr);
    while (sqlite3_step(scan) == SQLITE_ROW) {
      const auto* bytes = static_cast<const Byte*>(sqlite3_column_blob(scan, 0));
      std::fill(contact.begin(), contact.end(), 0);
      std::memcpy(contact.data(), bytes, static_cast<std::size_t>(sqlite3_column_bytes(scan, 0)));
      values.SetContact(contact);
      values.SetRecordCount(++count);
      values.SetAddressBlock(address.Build(contact, values, true));
      merge::PageFormatter formatter(geometry.width());
      for (std::size_t p = 0; p < pages.size(); ++p) {
        values.SetPageNumber(static_cast<long>(p) + 1);
        for (const merge::OutputLine& line : formatter.Format(pages[p].lines, values).lines) {
          std::fputs(margin.c_str(), out);
          std::fputs(line.text.c_str(), out);
          std::fputs("\r\n", out);
        }
        std::fputc('\f', out);
      }
    }
    sqlite3_reset(scan);
    sqlite3_exec(w.baseline, "COMMIT", nullptr, nullptr, nullptr);
    std::fclose(out);
  }
  sqlite3_finalize(scan);
  for (store::Handle h : {ddb, p3, p5, p6}) (void)store::CloseFile(h);
}

BENCHMARK(BM_Letter_Ours)->Name("letter_10000_to_a_file/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Letter_Baseline)
    ->Name("letter_10000_to_a_file/baseline")
    ->Unit(benchmark::kMillisecond);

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
