// Batch steps through ovmain on a generated database of a few thousand contacts: UPDATE and
// ACTIVITY killed with SIGKILL again and again and resumed each time finish with every
// contact changed exactly once, DELETE killed between its commits leaves no activity without
// its contact, and two users running UPDATE tasks (their own or the same one) on one shared
// database at once both change every contact.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <random>
#include <set>

#include "forms/dates.h"
#include "selection/batch_progress.h"
#include "selection/selection_fixture.h"
#include "tasks/screen_wait.h"
#include "testing/child_process.h"
#include "testing/programs.h"

namespace ov::tasks {
namespace {

using namespace selection;  // the selection fixture

using ov::testing::ChildProcess;

constexpr int kExpectedRevenue = 455, kExpectedRevenueField = 55;
const std::vector<std::string> kHeadless = {"OV_CONSOLE=headless", "OV_SCREEN_DUMP="};

class BatchKillTest : public SelectionTest {
 protected:
  void SetUp() override { SetUpWith(3000); }

  // Tasks `id` (and `other`): a selection of every contact and one UPDATE step adding 1
  // to the expected revenue.
  void DefineAddOne(const std::string& id, bool unattended, const std::string& other = "") {
    std::string text;
    std::vector<std::vector<Byte>> details;
    for (const std::string& task : {id, other}) {
      if (task.empty()) continue;
      std::vector<Byte> detail(2560, 0);
      EncodeFixed16(detail, 2560);
      const std::string key = selection::StepDetailKey(task, 1);
      std::memcpy(detail.data() + 2, key.data(), 12);
      std::fill(detail.begin() + 35, detail.begin() + 212, ' ');
      detail[35 + kExpectedRevenueField - 21] = '+';
      layout::PutDouble(std::span(detail).subspan(212 + kExpectedRevenue, 8),
                        {"v", 0, 8, layout::Kind::kDouble}, 1.0);
      details.push_back(detail);
      text += "task " + task + "\nselection A\n" + (unattended ? "unattended\n" : "") +
              "step 1 UPDATE\n";
    }
    DefineTasks(text, details);
    (void)store::CloseAll();
  }

  // A comm file for the task and user, written by ov, so that ovmain can be started (and
  // killed) here.
  std::string CommFile(const std::string& task, const std::string& user, int users) {
    const std::string comm = dir_ / ("comm" + user);
    const std::string sys = dir_ / "sys";
    EXPECT_EQ(ov::testing::RunProgram(
                  {ov::testing::OvPath(), "--system", sys, "--task", task, "--user", user,
                   "--users", std::to_string(users), "--comm", comm, "--keep-comm", "/bin/true"},
                  {dir_.path().string(), kHeadless, dir_ / "ov.out"}),
              0);
    return comm;
  }
  // ovmain on the comm file; `kill_in_commit` names where it kills itself (batch_progress.h).
  std::unique_ptr<ChildProcess> StartMain(const std::string& comm,
                                          const std::string& kill_in_commit = "") {
    std::vector<std::string> env = kHeadless;
    env.push_back(kill_in_commit.empty() ? "OV_TEST_KILL_IN_COMMIT"
                                         : "OV_TEST_KILL_IN_COMMIT=" + kill_in_commit);
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{ov::testing::OvMainPath(), comm},
        ov::testing::ChildOptions{dir_ / "sys", env, dir_ / ("main" + std::to_string(++runs_))});
  }

  // The progress key of the task's restart record on disk ("" when none).
  std::string Progress(const std::string& id) {
    std::string path = "SALES\\P7.DAT";
    store::Handle p7 = 0;
    if (store::OpenFile(path, store::kOpenReadOnly, &p7) != 0) return "";
    std::vector<Byte> restart(selection::kRestartSize, 0);
    const bool found = store::ReadRecord(p7, selection::RestartKey(id), restart) == 0;
    (void)store::CloseFile(p7);
    return found ? selection::ProgressKey(restart) : "";
  }

  std::map<std::string, double> Amounts() {
    std::map<std::string, double> amounts;
    for (const Contact& c : Contacts()) amounts[c.number] = c.Number(kExpectedRevenue);
    (void)store::CloseAll();
    return amounts;
  }

  // Task `id`: a selection of every contact and one ACTIVITY step adding a meeting whose
  // rep is the user running it.
  void DefineAddMeeting(const std::string& id) {
    std::vector<Byte> detail(256, 0);
    EncodeFixed16(detail, 256);
    const std::string key = selection::StepDetailKey(id, 1);
    std::memcpy(detail.data() + 2, key.data(), 12);
    std::memcpy(detail.data() + 14, "20300101", 8);  // the date offered
    std::memcpy(detail.data() + 23, "MTG", 3);
    std::memcpy(detail.data() + 26, "           ", 11);
    std::memcpy(detail.data() + 45, "~~~", 3);
    std::memcpy(detail.data() + 69, "Meeting about the offer", 23);
    DefineTasks("task " + id + "\nselection A\nstep 1 ACTIVITY\n", {detail});
    (void)store::CloseAll();
  }

  // The activities of each contact: their count, and how many have code MTG.
  struct Meetings {
    int activities = 0, meetings = 0;
  };
  std::map<std::string, Meetings> ActivitiesByContact() {
    std::map<std::string, Meetings> by;
    std::string path = "SALES\\P4.DAT";
    store::Handle p4 = 0;
    EXPECT_EQ(store::OpenFile(path, store::kOpenReadOnly, &p4), 0);
    std::vector<Byte> r(5000);
    (void)store::Start(p4, 0, "");
    while (store::ReadNext(p4, r) == 0) {
      Meetings& m = by[std::string(r.begin() + 2, r.begin() + 12)];
      ++m.activities;
      m.meetings += std::memcmp(r.data() + 21, "MTG", 3) == 0;
    }
    (void)store::CloseAll();
    return by;
  }

  int runs_ = 0;
};

TEST_F(BatchKillTest, UpdateKilledAnywhereAndResumedChangesEveryContactOnce) {
  DefineAddOne("KILL", false);
  const std::map<std::string, double> before = Amounts();
  ASSERT_EQ(before.size(), 3000u);
  const std::string comm = CommFile("KILL", "NNN", 1);

  // Killed just after a group's contacts were committed and before its progress was kept,
  // then just before a group was committed; then at random moments.
  {
    auto ovmain = StartMain(comm, "committed 2");
    ASSERT_TRUE(WaitForScreen(*ovmain, kSelectionBuilt));
    ovmain->Write("-");
    ASSERT_EQ(ovmain->Wait(), 128 + SIGKILL);
  }
  {
    auto ovmain = StartMain(comm, "pending 2");
    ovmain->Write("y");  // resume the interrupted task (message 225)
    ASSERT_EQ(ovmain->Wait(), 128 + SIGKILL);
  }
  std::mt19937 random(20261221);
  std::string last_progress = Progress("KILL");
  ASSERT_NE(last_progress, "");
  // Once a run has finished the task, another would start it anew.
  for (int kill = 0; kill < 4 && Progress("KILL") != ""; ++kill) {
    auto ovmain = StartMain(comm);
    ovmain->Write("y");
    // Killed at some moment after it has gone on from where the last run stopped.
    std::string progress;
    for (int polls = 0; polls < 20000 && (progress == last_progress || progress.empty()); ++polls) {
      progress = Progress("KILL");
      usleep(200);
    }
    last_progress = progress;
    usleep(std::uniform_int_distribution<int>(0, 15000)(random));
    ovmain->Signal(SIGKILL);
    ovmain->Wait();  // killed, or it had ended already (then it asks to keep the selection)
  }
  if (Progress("KILL") != "") {
    auto rest = StartMain(comm);
    rest->Write("y");
    ASSERT_TRUE(WaitForScreen(*rest, "Keep the selection"));
    rest->Write("n");
    EXPECT_EQ(rest->Wait(), 0);
  }
  EXPECT_EQ(Progress("KILL"), "");  // the task ended: no restart record left
  const std::map<std::string, double> after = Amounts();
  ASSERT_EQ(after.size(), before.size());
  int once = 0, twice = 0, never = 0;
  for (const auto& [number, amount] : after) {
    const double added = amount - before.at(number);
    (added == 1.0 ? once : added == 2.0 ? twice : never)++;
  }
  EXPECT_EQ(once, 3000);
  EXPECT_EQ(twice, 0);
  EXPECT_EQ(never, 0);
}

TEST_F(BatchKillTest, ActivityKilledAnywhereAndResumedAddsOneActivityToEveryContact) {
  DefineAddMeeting("AKILL");
  const auto before = ActivitiesByContact();
  const std::string comm = CommFile("AKILL", "ABC", 1);
  const auto take_date = [](ChildProcess& ovmain) {
    ASSERT_TRUE(WaitForScreen(ovmain, "Enter the Activity Date"));
    ovmain.Write("<F5>");  // today
  };
  // Killed after a group's activities were committed and before its contacts' summaries,
  // then before and after a whole commit; then at random moments.
  int run = 0;
  for (const char* point : {"activities 2", "pending 2", "committed 1"}) {
    auto ovmain = StartMain(comm, point);
    if (run++ == 0) {
      ASSERT_TRUE(WaitForScreen(*ovmain, kSelectionBuilt));
      ovmain->Write("-");
    } else {
      ovmain->Write("y");  // resume the interrupted task (message 225)
    }
    take_date(*ovmain);
    ASSERT_EQ(ovmain->Wait(), 128 + SIGKILL) << point;
  }
  std::mt19937 random(20261222);
  std::string last_progress = Progress("AKILL");
  for (int kill = 0; kill < 3 && Progress("AKILL") != ""; ++kill) {
    auto ovmain = StartMain(comm);
    ovmain->Write("y");
    take_date(*ovmain);
    std::string progress;
    for (int polls = 0; polls < 20000 && (progress == last_progress || progress.empty()); ++polls) {
      progress = Progress("AKILL");
      usleep(200);
    }
    last_progress = progress;
    usleep(std::uniform_int_distribution<int>(0, 15000)(random));
    ovmain->Signal(SIGKILL);
    ovmain->Wait();
  }
  if (Progress("AKILL") != "") {
    auto rest = StartMain(comm);
    rest->Write("y");
    take_date(*rest);
    ASSERT_TRUE(WaitForScreen(*rest, "Keep the selection"));
    rest->Write("n");
    EXPECT_EQ(rest->Wait(), 0);
  }
  EXPECT_EQ(Progress("AKILL"), "");
  const auto after = ActivitiesByContact();
  const std::string today = forms::DateText(forms::Today());
  int once = 0, wrong = 0, summary_wrong = 0;
  for (const Contact& c : Contacts()) {
    const Meetings had = before.count(c.number) ? before.at(c.number) : Meetings{};
    const Meetings& has = after.at(c.number);
    (has.activities == had.activities + 1 && has.meetings == had.meetings + 1 ? once : wrong)++;
    // Today is the latest activity of every contact now (the generator dates none later).
    if (c.Text(303, 8) < today || c.Text(311, 3) != "MTG") ++summary_wrong;
  }
  EXPECT_EQ(once, 3000);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(summary_wrong, 0);
}

TEST_F(BatchKillTest, DeleteKilledBetweenItsCommitsIsDoneAgainWithNothingLeft) {
  DefineTasks("task DKILL\nselection A\nstep 1 DELETE\n");
  (void)store::CloseAll();
  const std::string comm = CommFile("DKILL", "NNN", 1);
  {
    auto ovmain = StartMain(comm, "activities 3");
    ASSERT_TRUE(WaitForScreen(*ovmain, kSelectionBuilt));
    ovmain->Write("-");
    ASSERT_TRUE(WaitForScreen(*ovmain, "Delete every selected contact"));
    ovmain->Write("y");
    ASSERT_EQ(ovmain->Wait(), 128 + SIGKILL);
  }
  // Killed with the activities of the third group gone and its contacts not yet: contacts
  // are left, every activity still has its contact.
  std::set<std::string> left;
  for (const Contact& c : Contacts()) left.insert(c.number);
  EXPECT_GT(left.size(), 0u);
  EXPECT_LT(left.size(), 3000u);
  for (const auto& [number, m] : ActivitiesByContact()) EXPECT_EQ(left.count(number), 1u) << number;
  {
    auto ovmain = StartMain(comm);
    ovmain->Write("y");  // resume
    ASSERT_TRUE(WaitForScreen(*ovmain, "Delete every selected contact"));
    ovmain->Write("y");
    ASSERT_TRUE(WaitForScreen(*ovmain, "Keep the selection"));
    ovmain->Write("n");
    EXPECT_EQ(ovmain->Wait(), 0);
  }
  EXPECT_TRUE(Contacts().empty());
  EXPECT_TRUE(ActivitiesByContact().empty());
}

TEST_F(BatchKillTest, TwoUsersRunTheSameTaskOnOneSharedDatabase) {
  // Each user keeps a restart record of their own: neither finds, rewrites nor deletes the
  // other's.
  DefineAddOne("SAME", true);
  const std::map<std::string, double> before = Amounts();
  const std::string first = CommFile("SAME", "ABC", 2);
  const std::string second = CommFile("SAME", "XYZ", 2);
  constexpr int kRounds = 5;
  for (int round = 0; round < kRounds; ++round) {
    auto a = StartMain(first);
    auto b = StartMain(second);
    a->CloseInput();
    b->CloseInput();
    ASSERT_EQ(a->Wait(), 0) << (a->Dumps().empty() ? "" : a->Dumps().back());
    ASSERT_EQ(b->Wait(), 0) << (b->Dumps().empty() ? "" : b->Dumps().back());
  }
  int wrong = 0;
  for (const auto& [number, amount] : Amounts()) {
    if (amount != before.at(number) + 2.0 * kRounds) ++wrong;
  }
  EXPECT_EQ(wrong, 0) << "contacts not changed by both users in every round";
}

TEST_F(BatchKillTest, TwoUsersUpdateOneSharedDatabaseAtOnce) {
  // Each user runs a task of their own.
  DefineAddOne("SHARED", true, "SHARED-2");
  const std::map<std::string, double> before = Amounts();
  const std::string first = CommFile("SHARED", "ABC", 2);
  const std::string second = CommFile("SHARED-2", "XYZ", 2);
  auto a = StartMain(first);
  auto b = StartMain(second);
  a->CloseInput();
  b->CloseInput();
  EXPECT_EQ(a->Wait(), 0) << (a->Dumps().empty() ? "" : a->Dumps().back());
  EXPECT_EQ(b->Wait(), 0) << (b->Dumps().empty() ? "" : b->Dumps().back());
  const std::map<std::string, double> after = Amounts();
  int wrong = 0;
  for (const auto& [number, amount] : after) {
    if (amount != before.at(number) + 2.0) ++wrong;
  }
  EXPECT_EQ(wrong, 0) << "contacts not changed by both users";
}

}  // namespace
}  // namespace ov::tasks
