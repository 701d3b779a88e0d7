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
#include "installation.h"
#include "merge/address_block.h"
#include "merge/field_values.h"
#include "merge/page_formatter.h"
#include "platform/coding.h"
#include "platform/layout.h"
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
using bench::Open;

struct World {
  std::filesystem::path dir;
  records::DictionaryBlock contacts{}, companies{};
  std::vector<Byte> detail;
  sqlite3* baseline = nullptr;
  bench::NoKeys keys;
};

World& TheWorld() {
  static World* world = [] {
    auto* w = new World;
    w->dir = bench::Install("letters_bench", "--generate " + std::to_string(kContacts));
    Session& s = TheSession();
    s.user_id = "NNN";
    s.multi_contact = 'Y';
    s.letter_logging = 0;
    s.word_processor = '0';
    s.country_code = "US";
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
    Check(bench::BuildSelection("LTR", w->contacts, w->companies) == 0, "selection");
    const std::string path = selection::SelectionPath();

    // The baseline: the selected contacts, in selection order, in a plain table.
    w->baseline = bench::OpenBaseline((w->dir / "baseline.db").string());
    sqlite3_exec(w->baseline, "CREATE TABLE contacts(pos INTEGER PRIMARY KEY, record BLOB);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(w->baseline, "INSERT INTO contacts VALUES(NULL, ?)", -1, &insert, nullptr);
    sqlite3_exec(w->baseline, "BEGIN", nullptr, nullptr, nullptr);
    store::Handle p1 = Open("SALES\\P1.DAT", store::kOpenReadOnly);
    store::Handle sort = Open(path, store::kOpenReadOnly);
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
    bench::FirstStep step("LTR", w.contacts, w.companies);
    step.context.selection_path = path;
    step.context.argument = kLetter;
    step.context.detail = w.detail;
    Check(tasks::PerformLetter(step.context) == 0, "LETTER");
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
  ov::bench::RunBenchmarks(argc, argv, {TheWorld().dir});
  return 0;
}
