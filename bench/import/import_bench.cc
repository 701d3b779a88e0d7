// The import of a CSV file of 100,000 new contacts (first and last name, company, address,
// city, state, zip code, phone, e-mail; 500 companies), by the IMPORT step's import with its
// journal, into a copy of the demo database each time; beside the baseline, the sqlite3
// shell's `.import --csv` of the same file into a table and one INSERT ... SELECT in one
// transaction into a table of contacts with an index per key of P1.DAT (WAL, synchronous
// NORMAL). At the end the ratio ours / baseline is printed.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "import/import_step.h"
#include "ratio_reporter.h"
#include "records/field_dictionary.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "tools/ovsetup/import_definitions.h"
#include "ui/keyboard.h"

namespace {

using namespace ov;
namespace fs = std::filesystem;

constexpr int kContacts = 100000;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "import_bench: %s failed\n", what);
    std::exit(1);
  }
}

class NoKeys : public ui::KeySource {
 public:
  bool KeyReady() override { return false; }
  console::KeyCode GetKey() override { return console::kKeyEsc; }
  void AwaitKey(int) override {}
};

struct World {
  fs::path dir, csv;
  NoKeys keys;
};

void Run(const std::string& command) { Check(std::system(command.c_str()) == 0, command.c_str()); }

World& TheWorld() {
  static World* world = [] {
    auto* w = new World;
    w->dir = fs::temp_directory_path() / ("import_bench." + std::to_string(getpid()));
    fs::remove_all(w->dir);
    fs::create_directories(w->dir);
    Run(std::string(OVSETUP_PATH) + " --demo " + (w->dir / "template").string() + " >/dev/null");
    w->csv = w->dir / "template" / "SALES" / "NEW.CSV";
    std::ofstream csv(w->csv, std::ios::binary);
    csv << "First Name,Last Name,Company Name,Address 1,City,State,Zip Code,Phone,E-mail "
           "Address\r\n";
    for (int i = 0; i < kContacts; ++i) {
      csv << "First" << i << ",Last" << i << ",\"Company " << i % 500 << ", Inc.\"," << i % 997
          << " Main Street,Boston,MA," << 10000 + i % 90000 << ",(617) 555-" << 1000 + i % 9000
          << ",c" << i << "@bench.example\r\n";
    }
    csv.close();
    // The import: add every line, each field from the header row.
    setup::ImportRecords records;
    Check(setup::ParseImportDefinitions("import NEW\nmode 1\nfile SALES\\NEW.CSV\nlayout CSV\n",
                                        &records)
              .empty(),
          "import text");
    fs::current_path(w->dir / "template");
    Check(store::Initialise() == 0, "initialise");
    for (const auto& [name, list] : {std::pair{"SALES\\P5.DAT", &records.headers},
                                     std::pair{"SALES\\P6.DAT", &records.details}}) {
      std::string path = name;
      store::Handle h = 0;
      Check(store::OpenFile(path, store::kOpenNormal, &h) == 0, "open P5/P6");
      for (const auto& [key, record] : *list)
        Check(store::WriteRecord(h, key, record) == 0, "write");
      Check(store::CloseFile(h) == 0, "close");
    }
    Check(store::CloseAll() == 0, "close all");
    ui::SetKeySource(&w->keys);
    return w;
  }();
  return *world;
}

void BM_Import_Ours(benchmark::State& state) {
  World& w = TheWorld();
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path copy = w.dir / ("run" + std::to_string(round++));
    fs::copy(w.dir / "template", copy, fs::copy_options::recursive);
    fs::current_path(copy);
    Session& s = TheSession();
    s.database_dir = s.activity_dir = s.definitions_dir = "SALES";
    s.database_name = "SALES     ";
    s.user_id = "NNN";
    s.multi_contact = 'Y';
    s.users = 1;
    Check(store::Initialise() == 0, "initialise");
    records::DictionaryBlock contacts{};
    Check(records::LoadDictionary(records::kContactDictionaryFile, &contacts), "DDB.SYS");
    state.ResumeTiming();
    import::ImportRequest request;
    request.name = "NEW";
    request.contacts = &contacts;
    const import::ImportOutcome out = import::RunImport(request);
    if (!out.error.empty()) std::fprintf(stderr, "%s\n", out.error.c_str());
    Check(out.error.empty() && out.counters.added == kContacts, "import");
    state.PauseTiming();
    (void)store::CloseAll();
    fs::current_path(w.dir);
    fs::remove_all(copy);
    state.ResumeTiming();
  }
}

void BM_Import_Baseline(benchmark::State& state) {
  World& w = TheWorld();
  const std::string db = (w.dir / "baseline.db").string();
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(db);
    Run("sqlite3 " + db +
        " 'PRAGMA journal_mode = WAL;' 'CREATE TABLE contacts(pos INTEGER PRIMARY KEY,"
        " number BLOB, company BLOB, last BLOB, zip BLOB, company_number BLOB, record BLOB);"
        " CREATE UNIQUE INDEX k0 ON contacts(number); CREATE INDEX k1 ON contacts(company);"
        " CREATE INDEX k2 ON contacts(last); CREATE INDEX k3 ON contacts(zip);"
        " CREATE INDEX k4 ON contacts(company_number);' >/dev/null");
    state.ResumeTiming();
    Run("sqlite3 " + db + " 'PRAGMA synchronous = NORMAL;' '.import --csv " + w.csv.string() +
        " raw'"
        " 'BEGIN; INSERT INTO contacts(number, company, last, zip, company_number, record)"
        " SELECT printf(\"%10d\", rowid), \"Company Name\", \"Last Name\", \"Zip Code\", \"\","
        " printf(\"%-1024s\", \"First Name\" || \"Last Name\" || \"Company Name\" ||"
        " \"Address 1\" || City || State || \"Zip Code\" || Phone || \"E-mail Address\")"
        " FROM raw; COMMIT;'");
  }
}

BENCHMARK(BM_Import_Ours)
    ->Name("import_csv/100000/ours")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_Import_Baseline)
    ->Name("import_csv/100000/baseline")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ov::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  fs::remove_all(TheWorld().dir);
  return 0;
}
