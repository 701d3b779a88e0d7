// Saving activities and computing a contact's summary without the screen, as batch steps do,
// on the files of a demo installation.

#include "activities/activity_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activities/activity_summary.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "testing/programs.h"
#include "testing/temp_dir.h"

namespace ov::activities {
namespace {

constexpr char kContact[] = "        41";  // activities 20260602, 20260622, 20260719 (MTG)

class ActivityStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(testing::MakeDemo(dir_ / "demo"), 0);
    Session& s = TheSession();
    s.users = 1;
    s.user_id = "NNN";
    s.owner_checks = 0;
    s.follow_up_rule = 0;
    ASSERT_EQ(store::Initialise(), 0);
    files_.p1 = Open("P1.DAT");
    files_.p3 = Open("P3.DAT");
    files_.p4 = Open("P4.DAT");
    contact_.assign(records::kContactBufferSize, 0);
    ASSERT_EQ(store::ReadRecord(files_.p1, kContact, contact_), 0);
  }
  void TearDown() override { (void)store::CloseAll(); }

  store::Handle Open(const std::string& name) {
    std::string path = dir_ / ("demo/SALES/" + name);
    store::Handle handle = 0;
    EXPECT_EQ(store::OpenFile(path, store::kOpenNormal, &handle), 0) << name;
    return handle;
  }

  records::ActivityWorkingForm NewActivity(const std::string& date, const std::string& code,
                                           const std::string& follow_up = "") {
    records::ActivityWorkingForm activity = records::EmptyActivity();
    const std::string fixed = std::string(kContact) + date + "A";
    std::copy(fixed.begin(), fixed.end(), activity.begin() + 2);
    layout::PutText(activity, records::activity::kActivityCode, code);
    PutText(ByteSpan(activity).subspan(records::activity::kFollowUpDate.offset, kFollowUpWidth),
            follow_up);
    return activity;
  }

  // Earliest date, latest date and code, next follow-up.
  std::string Summary() const {
    return std::string(reinterpret_cast<const char*>(contact_.data()) + 295, 30);
  }

  testing::TempDir dir_;
  records::DatabaseFiles files_;
  std::vector<Byte> contact_;
};

TEST_F(ActivityStoreTest, SavingMovesTheEarliestAndLatestDatesOnlyOutwards) {
  struct Case {
    const char* date;
    const char* summary;  // earliest, latest and code afterwards
  };
  // An activity dated after today leaves the earliest date alone (it was never today's).
  for (const Case& c :
       {Case{"20270105", "2026060220270105CAL"}, Case{"20260610", "2026060220270105CAL"},
        Case{"20260101", "2026010120270105CAL"}}) {
    records::ActivityWorkingForm activity = NewActivity(c.date, "CAL");
    ASSERT_EQ(SaveActivity(files_, activity, contact_, true), SaveResult::kSaved);
    EXPECT_EQ(Summary().substr(0, 19), c.summary) << c.date;
  }
}

TEST_F(ActivityStoreTest, NewActivitiesOfSeveralUsersTakeAFreeKey) {
  TheSession().users = 2;
  for (char expected : {'A', 'B', 'C'}) {
    records::ActivityWorkingForm activity = NewActivity("20261201", "CAL");
    ASSERT_EQ(SaveActivity(files_, activity, contact_, true), SaveResult::kSaved);
    EXPECT_EQ(activity[records::activity::kSequence.offset], expected);
    // Written with the contact's company number.
    EXPECT_EQ(layout::GetText(activity, records::activity::kCompanyNumber),
              layout::GetText(contact_, records::contact::kCompanyNumber));
  }
}

TEST_F(ActivityStoreTest, WhatIsNotSaved) {
  records::ActivityWorkingForm empty = NewActivity("20261201", "");
  EXPECT_EQ(SaveActivity(files_, empty, contact_, true), SaveResult::kNothingToSave);
  records::ActivityWorkingForm only_line_two = NewActivity("20261201", "");
  records::PutCommentLine(only_line_two, 1, "text");
  EXPECT_EQ(SaveActivity(files_, only_line_two, contact_, true), SaveResult::kNothingToSave);

  // A stored activity of a contact the user may not change.
  Session& s = TheSession();
  s.owner_checks = 1;
  s.access_level = 11;
  s.user_id = "TNG";
  records::ActivityWorkingForm stored = NewActivity("20260719", "CAL");
  EXPECT_EQ(SaveActivity(files_, stored, contact_, false), SaveResult::kRefused);
  records::ActivityWorkingForm read{};
  s.owner_checks = 0;
  ASSERT_EQ(ReadActivity(files_, contact_, std::string(kContact) + "20260719A", read),
            ReadResult::kFound);
  EXPECT_EQ(layout::GetText(read, records::activity::kActivityCode), "MTG");
}

TEST_F(ActivityStoreTest, RecomputingTheSummary) {
  records::ActivityWorkingForm activity = NewActivity("20261201", "QUO", "20301231SND");
  ASSERT_EQ(SaveActivity(files_, activity, contact_, true), SaveResult::kSaved);
  const std::string key = ActivityKey(activity);
  struct Case {
    int rule;
    std::string last_saved;
    bool store_follow_up;
    const char* follow_up;
  };
  for (const Case& c : {Case{3, "", true, "20301231SND"},   // the latest follow-up date
                        Case{7, "", true, "20301231SND"},   // rule 7, nothing saved: kept
                        Case{4, "", false, "20301231SND"},  // left by Esc: kept
                        Case{7, std::string(kContact) + "20260622A", true, "20260702MTG"}}) {
    TheSession().follow_up_rule = c.rule;
    RecomputeContactSummary(files_, contact_, "20261221", c.last_saved, c.store_follow_up);
    EXPECT_EQ(Summary(), std::string("2026060220261201QUO") + c.follow_up) << c.rule;
  }
}

}  // namespace
}  // namespace ov::activities
