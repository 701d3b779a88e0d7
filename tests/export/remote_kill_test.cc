// REMOTE through ov on generated data, killed with SIGKILL while it writes the contacts and
// while it marks them: each time the export file and every change mark stay as they were (the
// file written, once it is safe, is whole); a run to the end then clears the marks of the
// contacts it wrote, exactly those marked, and removes the temporary file left behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "selection/selection_fixture.h"
#include "testing/child_process.h"
#include "tools/ovsetup/export_definitions.h"

namespace ov::exporting {
namespace {

using ov::testing::ChildProcess;

constexpr int kChangeMark = 393;
const std::vector<std::string> kHeadless = {"OV_CONSOLE=headless", "OV_SCREEN_DUMP="};

class RemoteKillTest : public selection::SelectionTest {
 protected:
  void SetUp() override { SetUpWith(1000); }

  // Marks every tenth contact as changed, the others not; the marked ones' numbers.
  std::set<std::string> MarkEveryTenth() {
    std::set<std::string> marked;
    const std::vector<selection::Contact> contacts = Contacts();
    std::string path = "SALES\\P1.DAT";
    store::Handle p1 = 0;
    EXPECT_EQ(store::OpenFile(path, store::kOpenNormal, &p1), 0);
    EXPECT_EQ(store::BeginBulk(p1), 0);
    int n = 0;
    for (const selection::Contact& c : contacts) {
      std::vector<Byte> record = c.record;
      record[kChangeMark] = n++ % 10 == 0 ? 'Y' : 'N';
      if (record[kChangeMark] == 'Y') marked.insert(c.number);
      EXPECT_EQ(store::WriteRecord(p1, c.number, record), 0);
    }
    EXPECT_EQ(store::EndBulk(p1), 0);
    EXPECT_EQ(store::CloseFile(p1), 0);
    return marked;
  }

  // Runs the task REMOTE through ov; `kill_at` names where it kills itself.
  void RunRemote(const std::string& kill_at) {
    (void)store::CloseAll();
    std::vector<std::string> env = kHeadless;
    env.push_back(kill_at.empty() ? "OV_TEST_KILL_IN_COMMIT" : "OV_TEST_KILL_IN_COMMIT=" + kill_at);
    ChildProcess ov({ov::testing::OvPath(), "--system", dir_ / "sys", "--task", "REMOTE"},
                    {dir_.path().string(), env, dir_ / ("remote" + std::to_string(++runs_))});
    const int status = ov.Wait();
    if (kill_at.empty()) {
      EXPECT_EQ(status, 0);
    }
    ASSERT_EQ(store::Initialise(), 0);
  }

  int runs_ = 0;
};

TEST_F(RemoteKillTest, KilledHalfWayTheFileAndTheMarksStayAsTheyWere) {
  const std::string dir = dir_ / "exports";
  std::filesystem::create_directories(dir);
  ov::testing::WriteFile(dir + "/remote.txt",
                         "export REMOTE\n  format ACD\n  file REMOTE.TXT\n  fields 21\n");
  (void)store::CloseAll();
  ASSERT_EQ(store::Initialise(), 0);
  ASSERT_EQ(setup::CompileExports(dir, "SALES"), "");
  DefineTasks("task REMOTE\nselection A\nno-selection-file\nunattended\nstep 1 REMOTE REMOTE\n");
  const std::set<std::string> marked = MarkEveryTenth();
  ov::testing::WriteFile("REMOTE.TXT", "the last remote export\n");
  const std::vector<selection::Contact> before = Contacts();

  // Killed while writing the 50th contact's line, then while marking them.
  for (const char* kill_at : {"export 50", "marks 1"}) {
    SCOPED_TRACE(kill_at);
    RunRemote(kill_at);
    const std::vector<selection::Contact> after = Contacts();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
      ASSERT_EQ(after[i].record, before[i].record) << after[i].number;
    }
  }
  // Killed in the marks, the file was safe already: it is the whole export.
  std::string whole;
  for (const std::string& number : marked) whole += "\"" + number + "\"\n";
  EXPECT_EQ(ov::testing::ReadFile("REMOTE.TXT"), whole);

  RunRemote("");
  EXPECT_EQ(ov::testing::ReadFile("REMOTE.TXT"), whole);
  // The temporary file the killed run left is gone.
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".ov-export-")) << entry.path();
  }
  for (const selection::Contact& c : Contacts()) {
    EXPECT_EQ(c.Text(kChangeMark, 1), "N") << c.number;
  }
}

}  // namespace
}  // namespace ov::exporting
