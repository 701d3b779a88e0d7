// The batch tasks of the demo database through ov, headless: QUALIFY changes the sales
// stage of the New York leads and nothing else, PURGE-CALL deletes the phone calls before
// the date it asks and no other activity.

#include <gtest/gtest.h>

#include <map>

#include "forms/dates.h"
#include "tasks/screen_wait.h"
#include "tasks/selection_fixture.h"

namespace ov::tasks {
namespace {

using ov::testing::ChildProcess;

constexpr int kState = 152, kSalesStage = 452;
const std::vector<std::string> kHeadless = {"OV_CONSOLE=headless", "OV_SCREEN_DUMP="};

class DemoTasksTest : public SelectionTest {
 protected:
  std::unique_ptr<ChildProcess> Start(const std::string& task) {
    (void)store::CloseAll();
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{ov::testing::OvPath(), "--system", dir_ / "sys", "--task", task},
        ov::testing::ChildOptions{dir_.path().string(), kHeadless, dir_ / (task + ".out")});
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

}  // namespace
}  // namespace ov::tasks
