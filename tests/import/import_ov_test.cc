// Imports through the programs: the demo's import tasks through ov (the preview alone, then
// the import asked for at its preview), and an import through ovmain killed with SIGKILL again
// and again, at random points of its groups, and resumed each time: in the end every contact
// of the file is in the database exactly once (the definition adds every line, so a line
// done twice would show).

#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <map>
#include <random>
#include <set>

#include "forms/dates.h"
#include "import/import_fixture.h"
#include "tasks/screen_wait.h"
#include "testing/child_process.h"
#include "testing/programs.h"

namespace ov::import {
namespace {

using ov::testing::ChildProcess;

const std::vector<std::string> kHeadless = {"OV_CONSOLE=headless", "OV_SCREEN_DUMP="};
constexpr int kGroup = 100;  // contacts of a group in the crash test
constexpr int kLines = 6 * kGroup;

class ImportOvTest : public ImportTest {
 protected:
  std::string CommFile() {
    const std::string comm = dir_ / "comm";
    EXPECT_EQ(
        ov::testing::RunProgram({ov::testing::OvPath(), "--system", dir_ / "sys", "--task", "BULK",
                                 "--user", "NNN", "--comm", comm, "--keep-comm", "/bin/true"},
                                {dir_.path().string(), kHeadless, dir_ / "ov.out"}),
        0);
    return comm;
  }
  // ovmain on the comm file, killing itself at `kill` (record_sink.h); its exit code.
  int RunMain(const std::string& comm, const std::string& kill) {
    std::vector<std::string> env = kHeadless;
    env.push_back("OV_TEST_IMPORT_GROUP=" + std::to_string(kGroup));
    env.push_back(kill.empty() ? "OV_TEST_KILL_IMPORT" : "OV_TEST_KILL_IMPORT=" + kill);
    ChildProcess main({ov::testing::OvMainPath(), comm},
                      {dir_ / "sys", env, dir_ / ("main" + std::to_string(++runs_))});
    main.CloseInput();
    return main.Wait();
  }
  int runs_ = 0;
};

TEST_F(ImportOvTest, DemoTasksPreviewThenImportWhenAsked) {
  const std::size_t before = Contacts().size();
  (void)store::CloseAll();
  const auto start = [&](const std::string& task) {
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{ov::testing::OvPath(), "--system", dir_ / "sys", "--task", task},
        ov::testing::ChildOptions{dir_.path().string(), kHeadless, dir_ / (task + ".out")});
  };
  // Unattended, the import only counts.
  auto preview = start("PREVIEW");
  preview->CloseInput();
  EXPECT_EQ(preview->Wait(), 0);
  const forms::CalendarDate t = forms::Today();
  char name[32];
  std::snprintf(name, sizeof name, "SALES/IMP%02d%02d0.PRV", t.month, t.day);
  EXPECT_EQ(ReadAll(name),
            "Preview of the import NEWCON\nContacts to add: 50\nContacts to update: 0\n"
            "Lines to skip: 0\nLines to reject: 0\n");
  EXPECT_EQ(Contacts().size(), before);
  (void)store::CloseAll();
  // Attended, it asks after the counts.
  auto import = start("IMPORT");
  ASSERT_TRUE(tasks::WaitForScreen(*import, "Press Y to import now"));
  import->Write("Y");
  ASSERT_TRUE(tasks::WaitForScreen(*import, "Contacts added:     50"));
  import->Write(" ");
  import->CloseInput();
  EXPECT_EQ(import->Wait(), 0);
  EXPECT_EQ(Contacts().size(), before + 50);
}

TEST_F(ImportOvTest, KilledAtRandomPointsAndResumedAddsEveryContactOnce) {
  DefineImports(
      "import BULK\nmode 1\nfile SALES\\BULK.CSV\nlayout CSV\n"
      "field 22 update Y\nfield 31 update Y\nfield 33 update Y\nfield 51 update Y\n");
  DefineTasks("task BULK\nselection A\nno-selection-file\nunattended\nstep 1 IMPORT BULK\n");
  std::string csv = "Company Name,First Name,Last Name,E-mail Address\r\n";
  for (int i = 0; i < kLines; ++i) {
    csv += "Company " + std::to_string(i % 40) + ",First" + std::to_string(i) + ",Last" +
           std::to_string(i) + ",c" + std::to_string(i) + "@kill.example\r\n";
  }
  WriteInput("BULK.CSV", csv);
  const std::size_t before = Contacts().size();
  (void)store::CloseAll();
  const std::string comm = CommFile();

  const unsigned seed = std::random_device()();
  std::mt19937 random(seed);
  int kills = 0;
  bool finished = false;
  for (int run = 0; run < 30; ++run) {
    // Within the first group a run does, wherever it lies: after a record write, when the
    // group is about to commit, or when its files but the contacts committed; every sixth
    // run just after the group committed, so that the import gets on by a group.
    static const char* const kPoints[] = {"write", "write", "pending", "companies"};
    const std::string point =
        run % 6 == 5 ? "committed" : kPoints[std::uniform_int_distribution<int>(0, 3)(random)];
    const int at = point == "write" ? std::uniform_int_distribution<int>(1, kGroup)(random) : 1;
    const int code = RunMain(comm, point + " " + std::to_string(at));
    if (code != 128 + SIGKILL) {
      ASSERT_EQ(code, 0) << "seed " << seed;
      finished = true;  // the import ended before the point was met
      break;
    }
    ++kills;
  }
  EXPECT_EQ(kills, 30) << "seed " << seed;
  // A run without a kill finishes what is left (another after the end would import anew).
  if (!finished) {
    ASSERT_EQ(RunMain(comm, ""), 0) << "seed " << seed;
  }
  (void)store::Initialise();
  std::map<std::string, int> copies;
  for (const selection::Contact& c : Contacts()) {
    std::string mail = Trim(c.Text(kEmail, 40));
    if (mail.find("@kill.example") != std::string::npos) ++copies[mail];
  }
  EXPECT_EQ(copies.size(), static_cast<std::size_t>(kLines)) << "seed " << seed;
  for (const auto& [mail, n] : copies) EXPECT_EQ(n, 1) << mail << ", seed " << seed;
  EXPECT_EQ(Contacts().size(), before + kLines) << "seed " << seed;
}

}  // namespace
}  // namespace ov::import
