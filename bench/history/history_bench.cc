// A contact's save as the contact screen does it in shared use (lock, read again, write,
// unlock) with its change history written (ours) and without (baseline), on a generated
// database of 1,000 contacts; each save changes three fields. The history is to add at most
// 10 % to a save.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "history/history.h"
#include "history/history_record.h"
#include "ratio_reporter.h"
#include "records/contact_record.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "store/scoped_file.h"
#include "tools/ovsetup/installation.h"

namespace {

using namespace ov;

constexpr long kContacts = 1000;

std::vector<std::string> numbers;

void MakeDatabase() {
  char pattern[] = "/tmp/ov-history-bench-XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (dir == nullptr) std::exit(1);
  const std::string sys = std::string(dir) + "/sys";
  const std::string failure =
      setup::MakeDemoInstallation(sys, OV_SOURCE_DIR "/data", false, kContacts);
  if (!failure.empty()) {
    std::fprintf(stderr, "history_bench: %s\n", failure.c_str());
    std::exit(1);
  }
  std::filesystem::current_path(sys);
  Session& s = TheSession();
  s.users = 2;
  s.database_dir = s.activity_dir = s.definitions_dir = "SALES";
  s.user_id = "BEN";
  (void)store::Initialise();
  store::ScopedFile p1("SALES\\P1.DAT", store::kOpenReadOnly);
  std::vector<Byte> record(records::kContactBufferSize);
  (void)store::Start(p1.handle(), 0, "");
  while (store::ReadNext(p1.handle(), record) == 0)
    numbers.emplace_back(record.begin() + 2, record.begin() + 12);
}

void Save(benchmark::State& state, bool with_history) {
  store::ScopedFile p1("SALES\\P1.DAT", store::kOpenNormal);
  history::Recorder recorder(history::kContactKind);
  records::ContactRecord before{}, after{};
  long round = 0;
  for (auto _ : state) {
    const std::string& number = numbers[static_cast<std::size_t>(round) % numbers.size()];
    const std::string tag = std::to_string(round++);
    // The record as the screen read it, changed in three fields.
    if (store::ReadRecord(p1.handle(), number, before) != 0) state.SkipWithError("read");
    after = before;
    layout::PutText(after, records::contact::kFirstName, "First " + tag);
    layout::PutText(after, records::contact::kSalutation, "Dear " + tag);
    layout::PutText(after, records::contact::kJobTitle, "Title " + tag);
    // The save: lock, read again for what others changed, write, history, unlock.
    records::ContactRecord stored{};
    if (store::LockRecord(p1.handle(), number) != 0 ||
        store::ReadRecord(p1.handle(), number, stored) != 0 ||
        store::WriteRecord(p1.handle(), number, after) != 0) {
      state.SkipWithError("save");
    }
    if (with_history) recorder.Saved(before, after);
    (void)store::UnlockRecord(p1.handle(), number);
  }
}

void BM_ContactSaveOurs(benchmark::State& state) { Save(state, true); }
void BM_ContactSaveBaseline(benchmark::State& state) { Save(state, false); }
BENCHMARK(BM_ContactSaveOurs)->Name("ContactSave/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ContactSaveBaseline)->Name("ContactSave/baseline")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MakeDatabase();
  ov::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  (void)store::CloseAll();
  return 0;
}
