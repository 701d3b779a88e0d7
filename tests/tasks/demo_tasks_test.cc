// The batch tasks of the demo database through ov, headless: WELCOME writes a welcome
// letter for each New York contact into a file, QUALIFY changes the sales stage of the New
// York leads and nothing else, CALL-QL then gives each of them one phone
// call, PURGE-CALL deletes the phone calls before the date it asks and no other activity,
// STARTCHAIN and AUTOLTR send the first letter of a chain to each New York contact;
// and a DELETE task on a generated database removes the contacts of its key range with
// their activities.

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <sstream>

#include "forms/dates.h"
#include "selection/selection_fixture.h"
#include "tasks/screen_wait.h"

namespace ov::tasks {
namespace {

using namespace selection;  // the selection fixture

using ov::testing::ChildProcess;

constexpr int kState = 152, kSalesStage = 452, kFirstName = 199, kNextLetter = 329;
const std::vector<std::string> kHeadless = {"OV_CONSOLE=headless", "OV_SCREEN_DUMP="};

class DemoTasksTest : public SelectionTest {
 protected:
  std::unique_ptr<ChildProcess> Start(const std::string& task, const std::string& user = "") {
    (void)store::CloseAll();
    std::vector<std::string> args{ov::testing::OvPath(), "--system", dir_ / "sys", "--task", task};
    if (!user.empty()) args.insert(args.end(), {"--user", user});
    return std::make_unique<ChildProcess>(
        args, ov::testing::ChildOptions{dir_.path().string(), kHeadless, dir_ / (task + ".out")});
  }
  // Every activity: its key (contact, date, sequence) and code.
  std::map<std::string, std::string> Activities() {
    std::map<std::string, std::string> all;
    std::string path = "SALES\\P4.DAT";
    store::Handle p4 = 0;
    EXPECT_EQ(store::OpenFile(path, store::kOpenReadOnly, &p4), 0);
    std::vector<Byte> r(5000);
    (void)store::Start(p4, 0, "");
    while (store::ReadNext(p4, r) == 0)
      all[std::string(r.begin() + 2, r.begin() + 21)] = std::string(r.begin() + 21, r.begin() + 24);
    (void)store::CloseAll();
    return all;
  }
};

TEST_F(DemoTasksTest, QualifyTurnsNewYorkLeadsIntoQualified) {
  const std::vector<Contact> before = Contacts();
  int leads = 0;
  for (const Contact& c : before)
    leads += c.Text(kState, 2) == "NY" && c.Text(kSalesStage, 3) == "LD ";
  ASSERT_GT(leads, 0);
  auto ov = Start("QUALIFY");
  ASSERT_TRUE(WaitForScreen(*ov, kSelectionBuilt));
  ov->Write("-");
  ASSERT_TRUE(WaitForScreen(*ov, "The New York leads are qualified now"));
  ov->Write("x");
  ASSERT_TRUE(WaitForScreen(*ov, "Keep the selection"));
  ov->Write("n");
  EXPECT_EQ(ov->Wait(), 0);

  std::map<std::string, const Contact*> old;
  for (const Contact& c : before) old[c.number] = &c;
  const std::vector<Contact> after = Contacts();
  ASSERT_EQ(after.size(), before.size());
  for (const Contact& c : after) {
    const Contact& was = *old.at(c.number);
    const bool lead = was.Text(kState, 2) == "NY" && was.Text(kSalesStage, 3) == "LD ";
    EXPECT_EQ(c.Text(kSalesStage, 3), lead ? "QL " : was.Text(kSalesStage, 3)) << c.number;
  }
}

TEST_F(DemoTasksTest, WelcomeWritesTheWelcomeLetterOfEachNewYorkContactIntoAFile) {
  std::multiset<std::string> greetings;
  for (const Contact& c : Contacts()) {
    if (c.Text(kState, 2) != "NY") continue;
    std::string first = c.Text(kFirstName, 15);
    first.erase(first.find_last_not_of(' ') + 1);
    greetings.insert("Dear " + first + ",");
  }
  ASSERT_GT(greetings.size(), 0u);
  auto ov = Start("WELCOME");
  ASSERT_TRUE(WaitForScreen(*ov, kSelectionBuilt));
  ov->Write("-");
  ASSERT_TRUE(WaitForScreen(*ov, "Keep the selection")) << ov->Dumps().back();
  ov->Write("n");
  EXPECT_EQ(ov->Wait(), 0);
  // Each letter's greeting: one letter a contact.
  std::multiset<std::string> printed;
  std::istringstream letters(ov::testing::ReadFile(dir_ / "sys/WELCOME.TXT"));
  for (std::string line; std::getline(letters, line);) {
    const std::size_t dear = line.find("Dear ");
    if (dear != std::string::npos)
      printed.insert(line.substr(dear, line.find(',', dear) - dear + 1));
  }
  EXPECT_EQ(printed, greetings);
}

// STARTCHAIN puts the New York contacts on the letter chain, AUTOLTR sends each the chain's
// first letter and moves it on to the second; run again the same day it sends none.
TEST_F(DemoTasksTest, AutoLettersSendTheFirstLetterOfTheChainOnceToEachNewYorkContact) {
  std::multiset<std::string> greetings;
  for (const Contact& c : Contacts()) {
    if (c.Text(kState, 2) != "NY") continue;
    std::string first = c.Text(kFirstName, 15);
    first.erase(first.find_last_not_of(' ') + 1);
    greetings.insert("Dear " + first + ",");
  }
  ASSERT_GT(greetings.size(), 0u);
  for (const char* task : {"STARTCHAIN", "AUTOLTR", "AUTOLTR"}) {
    auto ov = Start(task);
    ASSERT_TRUE(WaitForScreen(*ov, kSelectionBuilt)) << task;
    ov->Write("-");
    ASSERT_TRUE(WaitForScreen(*ov, "Keep the selection")) << task << "\n" << ov->Dumps().back();
    ov->Write("n");
    ASSERT_EQ(ov->Wait(), 0) << task;
    std::multiset<std::string> printed;
    std::istringstream letters(ov::testing::ReadFile(dir_ / "sys/AUTOLTR.TXT"));
    for (std::string line; std::getline(letters, line);) {
      const std::size_t dear = line.find("Dear ");
      if (dear != std::string::npos)
        printed.insert(line.substr(dear, line.find(',', dear) - dear + 1));
    }
    if (task == std::string("AUTOLTR")) {
      EXPECT_EQ(printed, greetings) << task;
      greetings.clear();  // the second run sends none
    }
  }
  for (const Contact& c : Contacts()) {
    EXPECT_EQ(c.Text(kNextLetter, 6), c.Text(kState, 2) == "NY" ? "CHAIN2" : "      ") << c.number;
  }
}

TEST_F(DemoTasksTest, CallQualifiedGivesEachQualifiedNewYorkLeadOneCall) {
  {
    auto ov = Start("QUALIFY");
    ASSERT_TRUE(WaitForScreen(*ov, kSelectionBuilt));
    ov->Write("-");
    ASSERT_TRUE(WaitForScreen(*ov, "The New York leads are qualified now"));
    ov->Write("x");
    ASSERT_TRUE(WaitForScreen(*ov, "Keep the selection"));
    ov->Write("n");
    ASSERT_EQ(ov->Wait(), 0);
  }
  std::set<std::string> qualified;
  for (const Contact& c : Contacts()) {
    if (c.Text(kState, 2) == "NY" && c.Text(kSalesStage, 3) == "QL ") qualified.insert(c.number);
  }
  ASSERT_GT(qualified.size(), 0u);
  const std::map<std::string, std::string> before = Activities();
  auto ov = Start("CALL-QL", "ABC");
  ASSERT_TRUE(WaitForScreen(*ov, kSelectionBuilt));
  ov->Write("-");
  ASSERT_TRUE(WaitForScreen(*ov, "Enter the Activity Date"));
  ov->Write("<F5>");
  ASSERT_TRUE(WaitForScreen(*ov, "Enter the Follow-up Date"));
  ov->Write("<F5>");
  ASSERT_TRUE(WaitForScreen(*ov, "Keep the selection")) << ov->Dumps().back();
  ov->Write("n");
  EXPECT_EQ(ov->Wait(), 0);

  const std::string today = forms::DateText(forms::Today());
  std::map<std::string, int> calls;
  for (const auto& [key, code] : Activities()) {
    if (before.count(key) != 0) continue;
    EXPECT_EQ(code, "CAL") << key;
    EXPECT_EQ(key.substr(10, 8), today) << key;
    ++calls[key.substr(0, 10)];
  }
  EXPECT_EQ(calls.size(), qualified.size());
  for (const std::string& number : qualified) EXPECT_EQ(calls[number], 1) << number;
  for (const Contact& c : Contacts()) {
    if (qualified.count(c.number) == 0) continue;
    EXPECT_EQ(c.Text(303, 8), today) << c.number;  // the latest activity
    EXPECT_EQ(c.Text(311, 3), "CAL") << c.number;
  }
}

TEST_F(DemoTasksTest, PurgeCallDeletesThePhoneCallsBeforeTheDateAsked) {
  const std::map<std::string, std::string> before = Activities();
  const std::string today = forms::DateText(forms::Today());
  int old_calls = 0;
  for (const auto& [key, code] : before) old_calls += code == "CAL" && key.substr(10, 8) < today;
  ASSERT_GT(old_calls, 0);
  auto ov = Start("PURGE-CALL");
  ASSERT_TRUE(WaitForScreen(*ov, kSelectionBuilt));
  ov->Write("-");
  // The date of condition B is asked: F5 gives today.
  ASSERT_TRUE(WaitForScreen(*ov, "Delete activity records if"));
  ov->Write("<F5>");
  ASSERT_TRUE(WaitForScreen(*ov, "Keep the selection")) << ov->Dumps().back();
  ov->Write("n");
  EXPECT_EQ(ov->Wait(), 0);

  const std::map<std::string, std::string> after = Activities();
  EXPECT_EQ(after.size() + old_calls, before.size());
  for (const auto& [key, code] : before) {
    const bool gone = code == "CAL" && key.substr(10, 8) < today;
    EXPECT_EQ(after.count(key), gone ? 0u : 1u) << key;
  }
}

class GeneratedTasksTest : public DemoTasksTest {
 protected:
  void SetUp() override { SetUpWith(400); }
};

TEST_F(GeneratedTasksTest, DeleteRemovesTheContactsOfItsKeyRangeWithTheirActivities) {
  DefineTasks("task DROP\nselection A\nrange PM 1 A\nstep 1 DELETE\n");
  const std::vector<Contact> before = Contacts();
  const std::map<std::string, std::string> activities = Activities();
  std::set<std::string> doomed;
  for (const Contact& c : before) {
    if (std::toupper(static_cast<unsigned char>(c.Text(12, 1)[0])) == 'A') doomed.insert(c.number);
  }
  ASSERT_GT(doomed.size(), 0u);
  ASSERT_LT(doomed.size(), before.size());
  auto ov = Start("DROP");
  ASSERT_TRUE(WaitForScreen(*ov, kSelectionBuilt));
  ov->Write("-");
  ASSERT_TRUE(WaitForScreen(*ov, "Delete every selected contact"));
  ov->Write("y");
  ASSERT_TRUE(WaitForScreen(*ov, "Keep the selection"));
  ov->Write("n");
  EXPECT_EQ(ov->Wait(), 0);

  std::set<std::string> left;
  for (const Contact& c : Contacts()) left.insert(c.number);
  for (const Contact& c : before) EXPECT_EQ(left.count(c.number), doomed.count(c.number) ? 0u : 1u);
  const std::map<std::string, std::string> after = Activities();
  for (const auto& [key, code] : activities) {
    EXPECT_EQ(after.count(key), doomed.count(key.substr(0, 10)) ? 0u : 1u) << key;
  }
}

}  // namespace
}  // namespace ov::tasks
