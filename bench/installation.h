// The fixture of the benchmarks over a whole installation: one made by ovsetup in a temporary
// directory, the tasks of its P7.DAT run unattended, and the plain-SQLite database beside it
// that the baselines work on.

#ifndef OV_BENCH_INSTALLATION_H_
#define OV_BENCH_INSTALLATION_H_

#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "bench_file.h"
#include "platform/coding.h"
#include "ratio_reporter.h"
#include "records/field_dictionary.h"
#include "selection/selection_builder.h"
#include "selection/selection_file.h"
#include "selection/step_context.h"
#include "selection/task_records.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "ui/keyboard.h"

namespace ov::bench {

// No key is ever ready: what runs stays unattended.
class NoKeys : public ui::KeySource {
 public:
  bool KeyReady() override { return false; }
  console::KeyCode GetKey() override { return console::kKeyEsc; }
  void AwaitKey(int) override {}
};

// Opens `path` through the record manager; ends the program when it cannot.
inline store::Handle Open(const std::string& path, int mode) {
  std::string p = path;
  store::Handle h = 0;
  Check(store::OpenFile(p, mode, &h) == 0, path.c_str());
  return h;
}

// Runs `ovsetup <how> DIR` (OVSETUP_PATH) in DIR, a new directory `name`.<pid> under the
// temporary directory, and makes DIR the current directory. The session then has its data,
// activities and definitions in SALES, for one user, and the record manager is started.
// Returns DIR.
inline std::filesystem::path Install(const std::string& name, const std::string& how) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / (name + "." + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  const std::string command =
      std::string(OVSETUP_PATH) + " " + how + " " + dir.string() + " >/dev/null";
  Check(std::system(command.c_str()) == 0, ("ovsetup " + how).c_str());
  std::filesystem::current_path(dir);
  Session& s = TheSession();
  s.database_dir = s.activity_dir = s.definitions_dir = "SALES";
  s.users = 1;
  Check(store::Initialise() == 0, "initialise");
  return dir;
}

// Builds the selection of task `task` of SALES\P7.DAT, unattended, into the user's selection
// file. The builder's result.
inline int BuildSelection(const std::string& task, const records::DictionaryBlock& contacts,
                          const records::DictionaryBlock& companies) {
  store::Handle p7 = Open("SALES\\P7.DAT", store::kOpenNormal);
  std::vector<Byte> header(selection::kTaskHeaderSize, 0);
  Check(store::ReadRecord(p7, selection::HeaderKey(task), header) == 0, "task header");
  selection::SelectionRequest request;
  request.p7 = p7;
  request.header = header;
  request.contacts = &contacts;
  request.companies = &companies;
  request.attended = false;
  std::string path = selection::SelectionPath();
  const int result = selection::BuildTaskSelection(request, &path);
  (void)store::CloseFile(p7);
  return result;
}

// Step 1 of task `task` of SALES\P7.DAT, ready to run unattended from its start: P7.DAT open
// (until the end of the object), the header read, a new restart record kept in P7.DAT. The
// caller adds the selection, argument and detail the step wants.
class FirstStep {
 public:
  FirstStep(const std::string& task, const records::DictionaryBlock& contacts,
            const records::DictionaryBlock& companies)
      : header_(selection::kTaskHeaderSize, 0), restart_(selection::kRestartSize, 0) {
    const store::Handle p7 = Open("SALES\\P7.DAT", store::kOpenNormal);
    Check(store::ReadRecord(p7, selection::HeaderKey(task), header_) == 0, "task header");
    selection::PrepareRestart(task, restart_);
    context.p7 = context.restarts = p7;
    context.step_number = 1;
    context.restart = restart_;
    context.header = header_;
    context.contacts = &contacts;
    context.companies = &companies;
    context.attended = false;
  }
  ~FirstStep() { (void)store::CloseFile(context.p7); }
  FirstStep(const FirstStep&) = delete;
  FirstStep& operator=(const FirstStep&) = delete;

  selection::StepContext context;

 private:
  std::vector<Byte> header_, restart_;
};

// Opens (creating) the baseline database `path` in WAL mode, synchronous NORMAL.
inline sqlite3* OpenBaseline(const std::string& path) {
  sqlite3* db = nullptr;
  Check(sqlite3_open(path.c_str(), &db) == SQLITE_OK, "open the baseline");
  Check(sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;", nullptr,
                     nullptr, nullptr) == SQLITE_OK,
        "baseline settings");
  return db;
}

// Runs the benchmarks the command line names, the ratios printed at the end, then removes the
// installations' directories.
inline void RunBenchmarks(int argc, char** argv,
                          std::initializer_list<std::filesystem::path> installations) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::filesystem::current_path("/");
  for (const std::filesystem::path& dir : installations) std::filesystem::remove_all(dir);
}

}  // namespace ov::bench

#endif  // OV_BENCH_INSTALLATION_H_
