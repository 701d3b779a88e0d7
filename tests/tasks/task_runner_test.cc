// The task runner as users meet it: ov starting ovmain headless on a demo installation whose
// tasks each test defines, with PAUSE steps to stop a task at a known step. The restart
// record and the selection file are read back from the installation.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/coding.h"
#include "platform/console/console.h"
#include "selection/task_records.h"
#include "store/record_manager.h"
#include "tasks/screen_wait.h"
#include "testing/programs.h"
#include "testing/temp_dir.h"
#include "tools/ovsetup/task_definitions.h"

namespace ov::tasks {
namespace {

namespace fs = std::filesystem;
using ov::testing::ChildOptions;
using ov::testing::ChildProcess;

const std::vector<std::string> kHeadless = {"OV_CONSOLE=headless", "OV_SCREEN_DUMP="};

class TaskRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(ov::testing::MakeDemo(Sys()), 0); }

  std::string Sys() const { return dir_ / "sys"; }
  std::string Selection() const { return Sys() + "/SALES/NNNP8.SRT"; }

  // Replaces the demo's tasks by these.
  void DefineTasks(const std::string& text) {
    setup::TaskRecords records;
    ASSERT_EQ(setup::ParseTaskDefinitions(text, &records), "");
    ASSERT_EQ(chdir(Sys().c_str()), 0);
    (void)store::Initialise();
    EXPECT_EQ(setup::WriteTaskFile("SALES", records), "");
    (void)store::CloseAll();
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  }

  // The next step of the task's restart record on disk, in P7.DAT or in the restart file of
  // a user of a shared database (user id + "P7.RST"); "" when there is none.
  std::string RestartStep(const std::string& id, const std::string& file = "P7.DAT") {
    EXPECT_EQ(chdir(Sys().c_str()), 0);
    (void)store::Initialise();
    std::string path = "SALES\\" + file;
    store::Handle handle = 0;
    if (store::OpenFile(path, store::kOpenReadOnly, &handle) != 0) {
      EXPECT_EQ(chdir(dir_.path().c_str()), 0);
      return "";
    }
    std::vector<Byte> record(selection::kRestartSize, 0);
    const store::Status status = store::ReadRecord(handle, selection::RestartKey(id), record);
    (void)store::CloseAll();
    EXPECT_EQ(chdir(dir_.path().c_str()), 0);
    return status == 0 ? std::string(record.begin() + 14, record.begin() + 16) : "";
  }

  std::vector<std::string> Ov(const std::string& task, const std::string& user = "NNN",
                              int users = 1) const {
    return {ov::testing::OvPath(), "--system", Sys(), "--task", task, "--user", user, "--users",
            std::to_string(users)};
  }
  // Each run writes its screens to a file of its own, so no run reads another's.
  ChildOptions Options() {
    return {dir_.path().string(), kHeadless, dir_ / ("out" + std::to_string(++runs_))};
  }

  // Starts ov on the task; the test types the keys and reads the screens.
  std::unique_ptr<ChildProcess> Start(const std::string& task, const std::string& user = "NNN",
                                      int users = 1) {
    return std::make_unique<ChildProcess>(Ov(task, user, users), Options());
  }
  // Runs ov on the task with these keys; the exit code, in *dumps the screens of the keys'
  // <SNAP>s (a screen the console may dump as the program ends is left out). With
  // `wait_for`, the keys are typed once a screen shows that text (the selection built).
  int Run(const std::string& task, const std::string& keys, std::vector<std::string>* dumps,
          const std::string& wait_for = "", const std::string& user = "NNN", int users = 1) {
    ChildProcess child(Ov(task, user, users), Options());
    std::size_t waited = 0;
    if (!wait_for.empty()) {
      EXPECT_TRUE(WaitForScreen(child, wait_for)) << wait_for;
      waited = child.Dumps().size();
    }
    child.Write(keys);
    child.CloseInput();
    const int code = child.Wait();
    *dumps = child.Dumps();
    dumps->erase(dumps->begin(), dumps->begin() + static_cast<long>(waited));
    std::size_t snaps = 0;
    for (std::size_t at = 0; (at = keys.find("<SNAP>", at)) != std::string::npos; ++at) ++snaps;
    if (dumps->size() > snaps) dumps->resize(snaps);
    return code;
  }

  ov::testing::TempDir dir_;
  int runs_ = 0;
};

bool Shows(const std::string& screen, const std::string& text) {
  return screen.find(text) != std::string::npos;
}

constexpr char kThreePauses[] = R"(
task THREE
description Three pauses
selection A
step 1 PAUSE
detail 1 Pause one
step 2 PAUSE
detail 2 Pause two
step 3 PAUSE
detail 3 Pause three
)";

TEST_F(TaskRunnerTest, BlankStepsAreSkippedWithoutWritingTheRestartRecord) {
  DefineTasks(R"(
task GAPS
selection A
no-selection-file
step 1 PAUSE
detail 1 Pause one
step 3 PAUSE
detail 3 Pause three
)");
  auto ov = Start("GAPS");
  ov->Write("<SNAP>");
  ASSERT_TRUE(ov->WaitForDumps(1));
  EXPECT_TRUE(Shows(ov->Dumps()[0], "Pause one"));
  EXPECT_EQ(RestartStep("GAPS"), "01");  // on disk before the first step runs

  ov->Write("x<SNAP>");
  ASSERT_TRUE(ov->WaitForDumps(2));
  EXPECT_TRUE(Shows(ov->Dumps()[1], "Pause three"));
  // Step 1 was written as done; blank step 2 advanced the number without a write.
  EXPECT_EQ(RestartStep("GAPS"), "02");

  ov->Write("x");
  EXPECT_EQ(ov->Wait(), 0);
  EXPECT_EQ(RestartStep("GAPS"), "");
  EXPECT_FALSE(fs::exists(Selection()));  // a task without a selection file makes none
}

TEST_F(TaskRunnerTest, StoppedWithRAndResumedWithYAtTheInterruptedStep) {
  DefineTasks(kThreePauses);
  std::vector<std::string> dumps;
  // The selection built, step 1 done, Esc at step 2, R at message 224.
  ASSERT_EQ(Run("THREE", "-x<ESC><SNAP>r", &dumps, kSelectionBuilt), 0);
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_TRUE(Shows(dumps[0], "Task interrupted"));
  EXPECT_EQ(RestartStep("THREE"), "02");
  ASSERT_TRUE(fs::exists(Selection()));  // kept for the resumption
  struct stat before {};
  ASSERT_EQ(stat(Selection().c_str(), &before), 0);

  auto ov = Start("THREE");
  ov->Write("<SNAP>y<SNAP>");
  ASSERT_TRUE(ov->WaitForDumps(2));
  EXPECT_TRUE(Shows(ov->Dumps()[0], "This task was interrupted"));
  EXPECT_TRUE(Shows(ov->Dumps()[1], "Pause two"));
  struct stat during {};
  ASSERT_EQ(stat(Selection().c_str(), &during), 0);
  EXPECT_EQ(during.st_ino, before.st_ino);  // the old selection, not a new one

  // Steps 2 and 3; then a key typed ahead is dropped and N at message 228 deletes the
  // selection file.
  ov->Write("xx-<SNAP>n");
  EXPECT_EQ(ov->Wait(), 0);
  EXPECT_TRUE(Shows(ov->Dumps().at(2), "Keep the selection"));
  EXPECT_EQ(RestartStep("THREE"), "");
  EXPECT_FALSE(fs::exists(Selection()));
}

TEST_F(TaskRunnerTest, AnswersAtTheInterruption) {
  DefineTasks(kThreePauses);
  struct Case {
    std::string keys;  // from the Esc at step 2 on
    std::string pause_shown_next;
    std::string restart;
    bool selection_kept;
  };
  const Case cases[] = {
      // Any other key goes on with step 3; the task ends normally; Y keeps the selection.
      {"g<SNAP>x-y", "Pause three", "", true},
      // S stops: the restart record is deleted, the selection file is kept only on Y.
      {"s-n", "", "", false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> dumps;
    // A kept selection is used again (Y at message 231); else a new one is built.
    const bool kept = fs::exists(Selection());
    ASSERT_EQ(Run("THREE", (kept ? "y" : "-") + std::string("x<ESC>") + c.keys, &dumps,
                  kept ? "" : kSelectionBuilt),
              0)
        << c.keys;
    if (!c.pause_shown_next.empty()) {
      ASSERT_EQ(dumps.size(), 1u) << c.keys;
      EXPECT_TRUE(Shows(dumps[0], c.pause_shown_next)) << c.keys;
    }
    EXPECT_EQ(RestartStep("THREE"), c.restart) << c.keys;
    EXPECT_EQ(fs::exists(Selection()), c.selection_kept) << c.keys;
  }
  // An old restart record answered with N at message 225 starts the task afresh.
  std::vector<std::string> dumps;
  ASSERT_EQ(Run("THREE", "-x<ESC>r", &dumps, kSelectionBuilt), 0);
  ASSERT_EQ(RestartStep("THREE"), "02");
  ASSERT_EQ(Run("THREE", "ny<SNAP>R", &dumps), 0);  // N at 225, Y at 231: the old selection
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_TRUE(Shows(dumps[0], "Pause one"));
  EXPECT_EQ(RestartStep("THREE"), "01");  // R at a PAUSE stops at that step
}

TEST_F(TaskRunnerTest, UnattendedTaskDiscardsAnOldRestartRecordAndItsSelection) {
  DefineTasks(R"(
task NIGHT
selection A
unattended
step 1 PAUSE
detail 1 Pause one
)");
  std::vector<std::string> dumps;
  // R at the pause: stopped, kept to resume.
  ASSERT_EQ(Run("NIGHT", "R", &dumps, "Pause one"), 0);
  ASSERT_EQ(RestartStep("NIGHT"), "01");
  ASSERT_TRUE(fs::exists(Selection()));

  // No question 225: the pause runs again; no question 228: the selection goes.
  ASSERT_EQ(Run("NIGHT", "<SNAP>x", &dumps, "Pause one"), 0);
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_TRUE(Shows(dumps[0], "Pause one"));
  EXPECT_EQ(RestartStep("NIGHT"), "");
  EXPECT_FALSE(fs::exists(Selection()));
}

TEST_F(TaskRunnerTest, ChainRunsEachTaskWithItsPriorTaskAndEndsAtAMissingOne) {
  DefineTasks(R"(
task A
description First
no-selection-file
next B
step 1 PAUSE
detail 1 In A
task B
description Second
no-selection-file
next C
step 1 PAUSE
detail 1 In B
task C
description Third
no-selection-file
next MISSING
step 1 PAUSE
detail 1 In C
)");
  std::vector<std::string> dumps;
  // Nothing is asked after C: the missing next task ends the chain quietly.
  ASSERT_EQ(Run("A", "<SNAP>x<SNAP>x<SNAP>x", &dumps), 0);
  ASSERT_EQ(dumps.size(), 3u);
  EXPECT_TRUE(Shows(dumps[0], "Running task: A"));
  EXPECT_FALSE(Shows(dumps[0], "Prior Task"));
  EXPECT_TRUE(Shows(dumps[1], "Running task: B"));
  EXPECT_TRUE(Shows(dumps[1], "Prior Task: A"));
  EXPECT_TRUE(Shows(dumps[2], "Running task: C"));
  EXPECT_TRUE(Shows(dumps[2], "Prior Task: B"));
  for (const char* id : {"A", "B", "C"}) EXPECT_EQ(RestartStep(id), "") << id;
}

TEST_F(TaskRunnerTest, StepsRefusedOnAnActivitySortAndMissingRecords) {
  DefineTasks(R"(
task BYDATE
description Sorted by follow-up date
no-selection-file
sort 14 D
step 1 LETTER LTR001
  letter S
step 2 PAUSE
detail 2 After the refusal
task PLAIN
no-selection-file
step 1 AUTO LTR LTR001
step 2 PAUSE
detail 2 Never reached
task NOSTEPS
no-selection-file
)");
  struct Case {
    std::string task;
    std::string keys;
    std::vector<std::string> screens;  // a text each dump shows, in order
  };
  const Case cases[] = {
      // LETTER is refused and the task goes on (REPORT runs on such a selection: the
      // reports' tests).
      {"BYDATE",
       "<SNAP>x<SNAP>x",
       {"LETTER and FAX LETTER steps cannot run on a selection sorted by activities",
        "After the refusal"}},
      // Without the sort AUTO LTR needs its detail record: missing, the task stops.
      {"PLAIN", "<SNAP>x", {"The details of this step are missing"}},
      {"NOSTEPS", "<SNAP>x", {"The steps of this task are missing"}},
      // A task key with no task header: a message, then an orderly end.
      {"NOSUCH", "<SNAP>x", {"There is no task NOSUCH"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> dumps;
    ASSERT_EQ(Run(c.task, c.keys, &dumps), 0) << c.task;
    ASSERT_EQ(dumps.size(), c.screens.size()) << c.task;
    for (std::size_t i = 0; i < dumps.size(); ++i) {
      EXPECT_TRUE(Shows(dumps[i], c.screens[i])) << c.task << "\n" << dumps[i];
    }
    EXPECT_EQ(RestartStep(c.task), "") << c.task;
  }
}

TEST_F(TaskRunnerTest, KilledInsideAStepResumesAtThatStep) {
  DefineTasks(kThreePauses);
  // The comm file of the run, written by ov; ovmain itself is started here, to be killed.
  const std::string comm = dir_ / "comm";
  std::vector<std::string> write_comm = Ov("THREE");
  write_comm.insert(write_comm.end(), {"--comm", comm, "--keep-comm", "/bin/true"});
  ASSERT_EQ(ov::testing::RunProgram(write_comm, Options()), 0);
  {
    ChildProcess ovmain({ov::testing::OvMainPath(), comm}, {Sys(), kHeadless, dir_ / "killed"});
    ASSERT_TRUE(WaitForScreen(ovmain, kSelectionBuilt));
    ovmain.Write("-x<SNAP>");
    ASSERT_TRUE(WaitForScreen(ovmain, "Pause two"));
    ovmain.Signal(SIGKILL);
    EXPECT_EQ(ovmain.Wait(), 128 + SIGKILL);
  }
  EXPECT_EQ(RestartStep("THREE"), "02");

  std::vector<std::string> dumps;
  ASSERT_EQ(Run("THREE", "y<SNAP>xx-n", &dumps), 0);
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_TRUE(Shows(dumps[0], "Pause two"));
  EXPECT_EQ(RestartStep("THREE"), "");
  EXPECT_FALSE(fs::exists(Selection()));
}

constexpr char kOnePause[] = R"(
task ONE
selection A
no-selection-file
step 1 PAUSE
detail 1 Pause one
)";

TEST_F(TaskRunnerTest, UsersOfASharedDatabaseKeepRestartRecordsOfTheirOwn) {
  DefineTasks(kOnePause);
  // AAA runs the task and waits at its pause.
  auto first = Start("ONE", "AAA", 2);
  ASSERT_TRUE(WaitForScreen(*first, "Pause one"));
  EXPECT_EQ(RestartStep("ONE", "AAAP7.RST"), "01");

  // BBB runs it too: AAA's run is no interrupted run of BBB's, and BBB's end leaves AAA's
  // record alone.
  std::vector<std::string> dumps;
  ASSERT_EQ(Run("ONE", "<SNAP>x", &dumps, "", "BBB", 2), 0);
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_TRUE(Shows(dumps[0], "Pause one")) << dumps[0];
  EXPECT_EQ(RestartStep("ONE", "BBBP7.RST"), "");
  EXPECT_EQ(RestartStep("ONE", "AAAP7.RST"), "01");
  EXPECT_EQ(RestartStep("ONE"), "");  // nothing in P7.DAT

  // AAA's run cut short is AAA's to resume, not BBB's.
  first->Signal(SIGKILL);
  first->Wait();
  ASSERT_EQ(Run("ONE", "<SNAP>x", &dumps, "", "BBB", 2), 0);
  EXPECT_TRUE(Shows(dumps.at(0), "Pause one")) << dumps[0];
  ASSERT_EQ(Run("ONE", "<SNAP>yx", &dumps, "", "AAA", 2), 0);
  EXPECT_TRUE(Shows(dumps.at(0), "This task was interrupted")) << dumps[0];
  EXPECT_EQ(RestartStep("ONE", "AAAP7.RST"), "");
}

TEST_F(TaskRunnerTest, ARunEndedByTheEndOfItsInputIsOfferedForResumingOnTheFirstScreen) {
  for (int users : {1, 2}) {
    std::vector<std::string> dumps;
    ASSERT_EQ(Run("DAILY", "", &dumps, "", "NNN", users), console::kExitInputExhausted);
    // A script sees the question in its first snapshot, before any key of its own.
    ASSERT_EQ(Run("DAILY", "<SNAP>n<ESC>", &dumps, "", "NNN", users), 0);
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_TRUE(Shows(dumps[0], "This task was interrupted")) << users << "\n" << dumps[0];
  }
}

// A user who may only read the installation's files runs its interactive task: the restart
// record is kept in memory for the run. The users are other uids than the test's, so this
// needs root.
TEST_F(TaskRunnerTest, AUserWhoMayOnlyReadRunsTheDailyTask) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as other users";
  constexpr int kOwner = 65533, kReader = 65534;
  const std::string home = dir_ / "reader";
  fs::create_directory(home);
  ASSERT_EQ(chown(home.c_str(), kReader, kReader), 0);
  for (const auto& entry : fs::recursive_directory_iterator(Sys())) {
    ASSERT_EQ(lchown(entry.path().c_str(), kOwner, kOwner), 0);
    fs::permissions(entry.path(), fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  ASSERT_EQ(chmod(Sys().c_str(), 0755), 0);
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  for (int users : {1, 2}) {
    const std::string comm = home + "/comm";
    std::vector<std::string> write_comm = Ov("DAILY", "RDR", users);
    write_comm.insert(write_comm.end(), {"--comm", comm, "--keep-comm", "/bin/true"});
    ASSERT_EQ(ov::testing::RunProgram(write_comm, Options()), 0);
    ASSERT_EQ(chown(comm.c_str(), kReader, kReader), 0);
    ChildProcess reader(
        {"/usr/bin/setpriv", "--reuid=" + std::to_string(kReader),
         "--regid=" + std::to_string(kReader), "--clear-groups", ov::testing::OvMainPath(), comm},
        {Sys(), kHeadless, dir_ / ("reader" + std::to_string(users))});
    reader.Write("<SNAP><ESC>");
    reader.CloseInput();
    EXPECT_EQ(reader.Wait(), 0) << users;
    const std::vector<std::string> dumps = reader.Dumps();
    ASSERT_FALSE(dumps.empty()) << users;
    EXPECT_TRUE(Shows(dumps[0], "Record No:")) << users << "\n" << dumps[0];
    EXPECT_FALSE(Shows(reader.Output(), "File Error")) << users << "\n" << reader.Output();
  }
  EXPECT_FALSE(fs::exists(Sys() + "/SALES/RDRP7.RST"));
}

}  // namespace
}  // namespace ov::tasks
