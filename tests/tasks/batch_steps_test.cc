// The batch steps over a selection of the demo database, in process: UPDATE's actions and
// date arithmetic, its walk without a selection file, how it resumes after a stop, DELETE
// ACT, DELETE and ACTIVITY. The records left in P1.DAT and P4.DAT are read back.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "activities/activity_store.h"
#include "forms/dates.h"
#include "platform/recman/engine.h"
#include "records/activity_record.h"
#include "selection/batch_progress.h"
#include "selection/selection_fixture.h"
#include "tasks/activity_step.h"
#include "tasks/delete_activities_step.h"
#include "tasks/delete_step.h"
#include "tasks/update_step.h"

namespace ov::tasks {
namespace {

using namespace selection;  // the selection fixture

// Contact offsets and field numbers of the demo dictionary.
constexpr int kSalesStage = 452, kExpectedRevenue = 455, kNextLetterDay = 335;
constexpr int kLastChanged = 343, kTitle = 265, kLastActivity = 303;
constexpr int kSalesStageField = 54, kExpectedRevenueField = 55, kNextLetterDayField = 43;
constexpr int kTitleField = 35;
constexpr int kEarliestActivity = 295, kLastActivityCode = 311, kNextFollowUp = 314;
constexpr int kOwner = 325, kCompanyNumber = 396;

// Restart records keep fingerprints: a run resumed by a later version must compute the
// ones it stored. The digest of one run's checks only needs to tell changed bytes apart.
TEST(FingerprintTest, StoredValuesStayAndTheDigestSeesEveryByte) {
  std::vector<Byte> record(300, 'a');
  EncodeFixed16(record, 300);
  EXPECT_EQ(Fingerprint(record), 0xb87eff60a394977cull);  // FNV-1a of the 300 bytes
  const std::uint64_t digest = RecordDigest(record);
  for (std::size_t i = 2; i < record.size(); i += 37) {
    std::vector<Byte> changed = record;
    changed[i] ^= 1;
    EXPECT_NE(RecordDigest(changed), digest) << i;
    EXPECT_NE(Fingerprint(changed), Fingerprint(record)) << i;
  }
}

TEST(MoveDateTest, YearsMonthsAndDaysSkippingWeekends) {
  const struct {
    const char* date;
    const char* amount;
    int sign;
    const char* expected;
  } cases[] = {
      {"20240105", "00000001", 1, "20240108"},   // Friday + 1 day: Monday
      {"20240315", "00000100", 1, "20240415"},   // + 1 month
      {"20240108", "00000001", -1, "20240105"},  // Monday - 1 day: back to Friday
      {"20231231", "00000001", 1, "20240101"},   // into the next year
      {"20240131", "00000100", 1, "20240304"},   // 31 February: 2 March, a Saturday: Monday
      {"20240301", "00010000", -1, "20230301"},  // - 1 year
      {"        ", "00000001", 1, "        "},   // a blank date stays blank
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MoveDate(c.date, c.amount, c.sign), c.expected) << c.date << " " << c.amount;
  }
}

class BatchStepTest : public SelectionTest {
 protected:
  // An UPDATE step detail: an action per field, and the image's values by contact offset.
  struct Change {
    int field;
    char action;
    int offset;
    std::string text;
    double number = 0;
    bool is_number = false;
  };
  static std::vector<Byte> UpdateDetail(const std::vector<Change>& changes) {
    std::vector<Byte> detail(2560, 0);
    EncodeFixed16(detail, 2560);
    std::fill(detail.begin() + 35, detail.begin() + 212, ' ');
    for (const Change& c : changes) {
      detail[35 + c.field - 21] = static_cast<Byte>(c.action);
      Byte* at = detail.data() + 212 + c.offset;
      if (c.is_number) {
        layout::PutDouble(std::span(at, 8), {"v", 0, 8, layout::Kind::kDouble}, c.number);
      } else {
        std::memcpy(at, c.text.data(), c.text.size());
      }
    }
    return detail;
  }

  static std::string Field(const records::ActivityWorkingForm& a, const layout::Field& field) {
    return layout::GetText(a, field);
  }

  // An activity's fields as the tests set them.
  struct Act {
    std::string date, code, follow_date, follow_code, rep, completed, comment;
  };
  static records::ActivityWorkingForm Working(const Act& a) {
    records::ActivityWorkingForm w = records::EmptyActivity();
    using namespace activities;
    layout::PutText(w, records::activity::kActivityDate, a.date);
    layout::PutText(w, records::activity::kActivityCode, a.code);
    layout::PutText(w, records::activity::kFollowUpDate, a.follow_date);
    layout::PutText(w, records::activity::kFollowUpCode, a.follow_code);
    layout::PutText(w, records::activity::kAccountRep, a.rep);
    layout::PutText(w, records::activity::kCompletedOn, a.completed);
    layout::PutText(w, records::activity::kCompletedBy, "");
    records::PutCommentLine(w, 0, a.comment);
    return w;
  }
  // Writes an activity of contact `number` with sequence character `sequence` into P4.DAT.
  static void PutActivity(const std::string& number, Byte sequence, const Act& a) {
    records::ActivityWorkingForm w = Working(a);
    layout::PutText(w, records::activity::kContactNumber, number);
    w[records::activity::kSequence.offset] = sequence;
    records::ActivityStoredForm stored{};
    const std::size_t length = records::ToStoredForm(w, {}, stored);
    std::string path = "SALES\\P4.DAT";
    store::Handle p4 = 0;
    ASSERT_EQ(store::OpenFile(path, store::kOpenNormal, &p4), 0);
    ASSERT_EQ(
        store::WriteRecord(p4, activities::ActivityKey(w), ConstByteSpan(stored).first(length)), 0);
    (void)store::CloseFile(p4);
  }
  // An ACTIVITY step detail holding the activity, each byte 2 places up from its date on.
  static std::vector<Byte> ActivityDetail(const Act& a, std::uint16_t envelope = 256) {
    const records::ActivityWorkingForm w = Working(a);
    std::vector<Byte> detail(records::kActivityWorkingSize, 0);
    std::copy(w.begin() + 12, w.end() - 2, detail.begin() + 14);
    EncodeFixed16(detail, envelope);
    detail.resize(envelope);
    return detail;
  }

  // Another workstation's open of P1.DAT, holding the lock of contact `number`.
  std::unique_ptr<recman::File> HoldContact(const std::string& number) {
    std::unique_ptr<recman::File> other;
    const std::string p1 = (std::filesystem::current_path() / "SALES" / "P1.DAT").string();
    EXPECT_EQ(store::EngineFor(p1).Open(p1, recman::kOpenNormal, &other), 0);
    std::array<std::uint8_t, recman::kMaxKeyLength> key{};
    std::memcpy(key.data(), number.data(), number.size());
    std::vector<std::uint8_t> record(records::kContactBufferSize);
    auto length = static_cast<std::uint16_t>(record.size());
    EXPECT_EQ(other->GetEqualLock(0, key.data(), record.data(), &length), 0);
    return other;
  }
};

TEST_F(BatchStepTest, UpdateReplacesAddsAndLeavesFieldsAlone) {
  DefineTasks("task UPD\nselection A\nunattended\nrange PM 1 \nstep 1 UPDATE\n");
  ASSERT_EQ(Build("UPD"), 0);
  const auto before = ByNumber(Contacts());
  const std::vector<Byte> detail = UpdateDetail({
      {kSalesStageField, 'Y', kSalesStage, "WON"},
      {kExpectedRevenueField, '-', kExpectedRevenue, "", 250.5, true},
      {kNextLetterDayField, '+', kNextLetterDay, "00000001"},
      {kTitleField, ' ', kTitle, "NOT THIS"},
  });
  std::vector<Byte> restart = FreshRestart("UPD");
  ASSERT_EQ(RunStep(PerformUpdate, "UPD", detail, &restart), 0);
  const std::string today = forms::DateText(forms::Today());
  const auto after = ByNumber(Contacts());
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [number, c] : after) {
    const Contact& old = before.at(number);
    EXPECT_EQ(c.Text(kSalesStage, 3), "WON") << number;
    EXPECT_DOUBLE_EQ(c.Number(kExpectedRevenue), old.Number(kExpectedRevenue) - 250.5) << number;
    EXPECT_EQ(c.Text(kNextLetterDay, 8), MoveDate(old.Text(kNextLetterDay, 8), "00000001", 1));
    EXPECT_EQ(c.Text(kTitle, 30), old.Text(kTitle, 30)) << number;
    EXPECT_EQ(c.Text(kLastChanged, 8), today) << number;
  }
  selection::PendingGroup none;
  EXPECT_FALSE(selection::GetPendingGroup(restart, &none));  // nothing left pending at the end
}

TEST_F(BatchStepTest, UpdateWithoutSelectionWalksTheWholeKeyRange) {
  DefineTasks("task NOSEL\nselection A\nunattended\nrange PM 1 M\nstep 1 UPDATE\n");
  const std::vector<Contact> all = Contacts();
  std::set<std::string> in_range;
  for (const Contact& c : all) {
    if (std::toupper(static_cast<unsigned char>(c.Text(12, 1)[0])) == 'M')
      in_range.insert(c.number);
  }
  ASSERT_GT(in_range.size(), 1u);
  path_.clear();
  // Changing the walked key itself must not make the walk meet a contact twice.
  const std::vector<Byte> detail = UpdateDetail({
      {kExpectedRevenueField, '+', kExpectedRevenue, "", 1.0, true},
      {22, 'Y', 12, "MZZZ Moved Co"},
  });
  std::vector<Byte> restart = FreshRestart("NOSEL");
  ASSERT_EQ(RunStep(PerformUpdate, "NOSEL", detail, &restart), 0);
  const auto before = ByNumber(all);
  for (const Contact& c : Contacts()) {
    const bool changed = in_range.count(c.number) > 0;
    EXPECT_DOUBLE_EQ(c.Number(kExpectedRevenue),
                     before.at(c.number).Number(kExpectedRevenue) + (changed ? 1.0 : 0.0))
        << c.number;
  }
}

TEST_F(BatchStepTest, UpdateOfATaskWithNoSelectionFileChangesEveryContact) {
  // The mark of such a task stands in the key-range value: it is no part of the range.
  DefineTasks("task NOFILE\nselection A\nno-selection-file\nunattended\nstep 1 UPDATE\n");
  ASSERT_TRUE(selection::TaskHeader(Header("NOFILE")).WorksWithoutSelection());
  const auto before = ByNumber(Contacts());
  ASSERT_GT(before.size(), 100u);
  path_.clear();
  const std::vector<Byte> detail =
      UpdateDetail({{kExpectedRevenueField, '+', kExpectedRevenue, "", 1.0, true}});
  std::vector<Byte> restart = FreshRestart("NOFILE");
  ASSERT_EQ(RunStep(PerformUpdate, "NOFILE", detail, &restart), 0);
  int changed = 0;
  for (const Contact& c : Contacts()) {
    changed += c.Number(kExpectedRevenue) == before.at(c.number).Number(kExpectedRevenue) + 1.0;
  }
  EXPECT_EQ(changed, static_cast<int>(before.size()));
}

TEST_F(BatchStepTest, UpdateResumesAfterTheProgressKeyAndJudgesAPendingGroup) {
  DefineTasks("task RES\nselection A\nunattended\nstep 1 UPDATE\n");
  ASSERT_EQ(Build("RES"), 0);
  const std::vector<Contact> all = Contacts();
  const auto entries = Selection();
  ASSERT_GT(entries.size(), 20u);
  const std::vector<Byte> detail =
      UpdateDetail({{kExpectedRevenueField, '+', kExpectedRevenue, "", 1.0, true}});
  const auto before = ByNumber(all);

  // Stopped after entry 4 with the group of entries 5 to 9 pending: its probe (entry 5's
  // contact) unchanged, so the group was never committed and is done now.
  std::vector<Byte> restart = FreshRestart("RES");
  selection::SetProgressKey(restart, entries[4].second);
  selection::PendingGroup group;
  group.entries = 5;
  group.probe = entries[5].first;
  group.before = selection::Fingerprint(before.at(entries[5].first).record);
  group.after = group.before + 1;
  selection::SetPendingGroup(restart, group);
  ASSERT_EQ(RunStep(PerformUpdate, "RES", detail, &restart), 0);
  auto after = ByNumber(Contacts());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string& n = entries[i].first;
    EXPECT_DOUBLE_EQ(after.at(n).Number(kExpectedRevenue),
                     before.at(n).Number(kExpectedRevenue) + (i <= 4 ? 0.0 : 1.0))
        << i;
  }

  // The same pending group again, its probe now changed: the group counts as committed
  // and the walk goes on after entry 9.
  restart = FreshRestart("RES");
  selection::SetProgressKey(restart, entries[4].second);
  selection::SetPendingGroup(restart, group);
  ASSERT_EQ(RunStep(PerformUpdate, "RES", detail, &restart), 0);
  const auto last = ByNumber(Contacts());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string& n = entries[i].first;
    const double times = i <= 4 ? 0 : i <= 9 ? 1 : 2;
    EXPECT_DOUBLE_EQ(last.at(n).Number(kExpectedRevenue),
                     before.at(n).Number(kExpectedRevenue) + times)
        << i;
  }
}

TEST_F(BatchStepTest, UpdateStoppedWithEscKeepsItsPlace) {
  DefineTasks("task ESC\nselection A\nstep 1 UPDATE\n");
  ASSERT_EQ(Build("ESC", {'-'}), 0);
  const std::vector<Byte> detail =
      UpdateDetail({{kExpectedRevenueField, '+', kExpectedRevenue, "", 1.0, true}});
  const auto before = ByNumber(Contacts());
  const auto entries = Selection();
  std::vector<Byte> restart = FreshRestart("ESC");
  // A key typed while the step runs asks message 208; Esc stops.
  ASSERT_EQ(RunStep(PerformUpdate, "ESC", detail, &restart, {'x', console::kKeyEsc}, 30),
            selection::kStepStopped);
  EXPECT_EQ(TheSession().abort_flag, 1);
  TheSession().abort_flag = 0;
  const std::string progress = selection::ProgressKey(restart);
  std::size_t done = 0;
  while (done < entries.size() && entries[done].second <= progress) ++done;
  ASSERT_GT(done, 0u);
  ASSERT_LT(done, entries.size());
  // Resumed, it does the rest: every contact exactly once.
  ASSERT_EQ(RunStep(PerformUpdate, "ESC", detail, &restart), 0);
  for (const Contact& c : Contacts()) {
    EXPECT_DOUBLE_EQ(c.Number(kExpectedRevenue), before.at(c.number).Number(kExpectedRevenue) + 1)
        << c.number;
  }
}

TEST_F(BatchStepTest, UpdateCountsAContactAnotherWorkstationKeepsInUse) {
  TheSession().users = 2;
  DefineTasks("task INUSE\nselection A\nunattended\nstep 1 UPDATE\n");
  ASSERT_EQ(Build("INUSE"), 0);
  const auto before = ByNumber(Contacts());
  const std::string held = before.begin()->first;
  // Another workstation: its own open of P1.DAT, holding the contact's lock.
  std::unique_ptr<recman::File> other;
  const std::string p1 = (std::filesystem::current_path() / "SALES" / "P1.DAT").string();
  ASSERT_EQ(store::EngineFor(p1).Open(p1, recman::kOpenNormal, &other), 0);
  std::array<std::uint8_t, recman::kMaxKeyLength> key{};
  std::memcpy(key.data(), held.data(), held.size());
  std::vector<std::uint8_t> record(records::kContactBufferSize);
  auto length = static_cast<std::uint16_t>(record.size());
  ASSERT_EQ(other->GetEqualLock(0, key.data(), record.data(), &length), 0);

  const std::vector<Byte> detail =
      UpdateDetail({{kExpectedRevenueField, '+', kExpectedRevenue, "", 1.0, true}});
  std::vector<Byte> restart = FreshRestart("INUSE");
  ASSERT_EQ(RunStep(PerformUpdate, "INUSE", detail, &restart), 0);
  EXPECT_NE(console::Video().RowText(22).find("1 contacts were in use"), std::string::npos)
      << console::Video().RowText(22);
  for (const Contact& c : Contacts()) {
    EXPECT_DOUBLE_EQ(c.Number(kExpectedRevenue),
                     before.at(c.number).Number(kExpectedRevenue) + (c.number == held ? 0 : 1))
        << c.number;
  }
  TheSession().users = 1;
}

TEST_F(BatchStepTest, UpdateWithoutDetailStopsTheTask) {
  DefineTasks("task NODET\nselection A\nunattended\nstep 1 UPDATE\n");
  std::vector<Byte> restart = FreshRestart("NODET");
  EXPECT_EQ(RunStep(PerformUpdate, "NODET", {}, &restart), 1);
  EXPECT_EQ(TheSession().abort_flag, 1);
}

TEST_F(BatchStepTest, DeleteActivitiesMeetingTheCriteriaAndSumsUpWhatRemains) {
  // The first activity code of the file, and the activities by contact.
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> activities;
  std::string code;
  {
    std::string path = "SALES\\P4.DAT";
    store::Handle p4 = 0;
    ASSERT_EQ(store::OpenFile(path, store::kOpenReadOnly, &p4), 0);
    std::vector<Byte> r(5000);
    (void)store::Start(p4, 0, "");
    while (store::ReadNext(p4, r) == 0) {
      const std::string c(r.begin() + 21, r.begin() + 24);
      if (code.empty()) code = c;
      activities[std::string(r.begin() + 2, r.begin() + 12)].emplace_back(
          std::string(r.begin() + 12, r.begin() + 20), c);
    }
    (void)store::CloseFile(p4);
  }
  DefineTasks("task DACT\nselection A\nunattended\nstep 1 DELETE ACT\n");
  ASSERT_EQ(Build("DACT"), 0);
  std::vector<Byte> detail(2048, 0);
  EncodeFixed16(detail, 2048);
  {
    const std::vector<Byte> record = CriteriaRecord("DACT", "A", {{13, "EQ", code}});
    std::copy_n(record.begin() + criteria::kTaskCriteriaOffset, criteria::kCriteriaBlockSize,
                detail.begin() + 54);
  }
  std::vector<Byte> restart = FreshRestart("DACT");
  const auto before = ByNumber(Contacts());
  ASSERT_EQ(RunStep(PerformDeleteActivities, "DACT", detail, &restart), 0);

  std::map<std::string, std::vector<std::string>> left;
  {
    std::string path = "SALES\\P4.DAT";
    store::Handle p4 = 0;
    ASSERT_EQ(store::OpenFile(path, store::kOpenReadOnly, &p4), 0);
    std::vector<Byte> r(5000);
    (void)store::Start(p4, 0, "");
    while (store::ReadNext(p4, r) == 0) {
      EXPECT_NE(std::string(r.begin() + 21, r.begin() + 24), code);
      left[std::string(r.begin() + 2, r.begin() + 12)].emplace_back(r.begin() + 12, r.begin() + 20);
    }
    (void)store::CloseFile(p4);
  }
  for (const Contact& c : Contacts()) {
    const auto& had = activities[c.number];
    std::vector<std::string> kept;
    bool deleted = false;
    std::string latest;
    for (const auto& [date, activity_code] : had) {
      if (activity_code == code) {
        deleted = true;
      } else {
        kept.push_back(date);
        if (date != "        ") latest = std::max(latest, date);
      }
    }
    EXPECT_EQ(left[c.number], kept) << c.number;
    if (deleted) {
      latest.resize(8, ' ');
      EXPECT_EQ(c.Text(kLastActivity, 8), latest) << c.number;
    } else {
      EXPECT_EQ(c.Text(kLastActivity, 8), before.at(c.number).Text(kLastActivity, 8));
    }
  }
}

TEST_F(BatchStepTest, DeleteActivitiesSetsTheNextFollowUpFromWhatRemains) {
  TheSession().follow_up_rule = 4;  // the earliest follow-up date
  const std::string number = Contacts().front().number;
  {
    std::string path = "SALES\\P4.DAT";
    store::Handle p4 = 0;
    ASSERT_EQ(store::OpenFile(path, store::kOpenNormal, &p4), 0);
    (void)activities::DeleteActivitiesOf({.p4 = p4}, number);
    (void)store::CloseFile(p4);
  }
  PutActivity(number, 0, {"20300101", "CAL", "20310101", "FUP", "ABC", "", "a call"});
  PutActivity(number, 0, {"20300202", "MTG", "20320202", "VIS", "ABC", "", "a meeting"});
  DefineTasks("task DFUP\nselection A\nunattended\nrange EQ 0 " + number + "\nstep 1 DELETE ACT\n");
  path_.clear();
  std::vector<Byte> detail(2048, 0);
  EncodeFixed16(detail, 2048);
  const std::vector<Byte> record = CriteriaRecord("DFUP", "A", {{13, "EQ", "CAL"}});
  std::copy_n(record.begin() + criteria::kTaskCriteriaOffset, criteria::kCriteriaBlockSize,
              detail.begin() + 54);
  std::vector<Byte> restart = FreshRestart("DFUP");
  ASSERT_EQ(RunStep(PerformDeleteActivities, "DFUP", detail, &restart), 0);
  const Contact after = ByNumber(Contacts()).at(number);
  EXPECT_EQ(after.Text(kNextFollowUp, 11), "20320202VIS");
  EXPECT_EQ(after.Text(kLastActivity, 8), "20300202");
  EXPECT_EQ(after.Text(kLastActivityCode, 3), "MTG");
}

TEST_F(BatchStepTest, DeleteDoesNothingWhenNotAllowedOrNotConfirmed) {
  const struct {
    int access_level;
    int owner_checks;
    bool attended;
    std::vector<console::KeyCode> keys;
  } cases[] = {
      {28, 0, false, {}},        // 28 modulo 20 is 8: no deleting
      {0, 0, true, {'x', 'n'}},  // a key that is no answer, then N
      {0, 0, true, {console::kKeyEsc}},
      {17, 1, false, {}},  // reads every contact, may change none
  };
  for (const auto& c : cases) {
    TheSession().access_level = c.access_level;
    TheSession().owner_checks = c.owner_checks;
    DefineTasks(std::string("task KEEP\nselection A\n") + (c.attended ? "" : "unattended\n") +
                "step 1 DELETE\n");
    path_.clear();
    const std::size_t contacts = Contacts().size(), activities = Activities().size();
    std::vector<Byte> restart = FreshRestart("KEEP");
    EXPECT_EQ(RunStep(PerformDelete, "KEEP", {}, &restart, c.keys), 0) << c.access_level;
    EXPECT_EQ(Contacts().size(), contacts) << c.access_level;
    EXPECT_EQ(Activities().size(), activities) << c.access_level;
  }
}

TEST_F(BatchStepTest, DeleteRemovesTheSelectedContactsWithTheirActivities) {
  TheSession().users = 2;
  // Contacts whose company name begins with M, without a selection file; one of them kept
  // in use by another workstation.
  DefineTasks("task DEL\nselection A\nunattended\nrange PM 1 M\nstep 1 DELETE\n");
  path_.clear();
  const auto before = ByNumber(Contacts());
  std::set<std::string> doomed;
  for (const auto& [number, c] : before) {
    if (std::toupper(static_cast<unsigned char>(c.Text(12, 1)[0])) == 'M') doomed.insert(number);
  }
  ASSERT_GT(doomed.size(), 2u);
  const std::string held = *doomed.begin();
  const auto other = HoldContact(held);
  const auto activities_before = Activities();
  std::vector<Byte> restart = FreshRestart("DEL");
  ASSERT_EQ(RunStep(PerformDelete, "DEL", {}, &restart), 0);
  EXPECT_NE(console::Video().RowText(22).find("1 contacts were in use"), std::string::npos)
      << console::Video().RowText(22);
  const auto after = ByNumber(Contacts());
  for (const auto& [number, c] : before) {
    const bool gone = doomed.count(number) > 0 && number != held;
    EXPECT_EQ(after.count(number), gone ? 0u : 1u) << number;
  }
  const auto activities_after = Activities();
  for (const auto& [key, a] : activities_before) {
    const std::string number = key.substr(0, 10);
    const bool gone = doomed.count(number) > 0 && number != held;
    EXPECT_EQ(activities_after.count(key), gone ? 0u : 1u) << key;
  }
  TheSession().users = 1;
}

TEST_F(BatchStepTest, DeleteEmptiesTheSelectionAndIsDoneAgainWithoutHarm) {
  DefineTasks("task DELALL\nselection A\nunattended\nstep 1 DELETE\n");
  ASSERT_EQ(Build("DELALL"), 0);
  ASSERT_FALSE(Selection().empty());
  for (int run = 0; run < 2; ++run) {
    std::vector<Byte> restart = FreshRestart("DELALL");
    ASSERT_EQ(RunStep(PerformDelete, "DELALL", {}, &restart), 0) << run;
    EXPECT_TRUE(Contacts().empty()) << run;
    EXPECT_TRUE(Activities().empty()) << run;
    EXPECT_TRUE(Selection().empty()) << run;
  }
}

TEST_F(BatchStepTest, ActivityAddsOneActivityToEachContactOfTheWalk) {
  Session& s = TheSession();
  s.user_id = "ABC";
  s.follow_up_rule = 7;  // the follow-up of the activity saved last
  DefineTasks("task ADD\nselection A\nunattended\nrange PM 1 M\nstep 1 ACTIVITY\n");
  path_.clear();
  std::set<std::string> in_range;
  for (const Contact& c : Contacts()) {
    if (std::toupper(static_cast<unsigned char>(c.Text(12, 1)[0])) == 'M')
      in_range.insert(c.number);
  }
  ASSERT_GT(in_range.size(), 1u);
  // A contact with two activities on the date already: the new one takes sequence 2.
  const std::string crowded = *in_range.begin();
  PutActivity(crowded, 0, {"20301015", "CAL", "", "", "XYZ", "", "first"});
  PutActivity(crowded, 1, {"20301015", "CAL", "", "", "XYZ", "", "second"});

  const struct {
    Act activity;
    std::string rep;         // the rep stored; "owner" for the contact's owner code
    bool follow_up_changes;  // a completed activity leaves the next follow-up alone
  } cases[] = {
      {{"20301015", "MTG", "20301101", "CAL", "~~~", "", "Talk about the offer   "}, "ABC", true},
      {{"20301016", "VIS", "20301201", "CAL", "", "20301016", "Visited"}, "owner", false},
  };
  for (const auto& c : cases) {
    const auto before = ByNumber(Contacts());
    const auto activities_before = Activities();
    std::vector<Byte> restart = FreshRestart("ADD");
    ASSERT_EQ(RunStep(PerformActivity, "ADD", ActivityDetail(c.activity), &restart), 0);
    const std::string today = forms::DateText(forms::Today());
    std::map<std::string, std::vector<std::string>> added;
    for (const auto& [key, a] : Activities()) {
      if (activities_before.count(key) == 0) added[key.substr(0, 10)].push_back(key);
    }
    for (const auto& [number, c_after] : ByNumber(Contacts())) {
      const Contact& was = before.at(number);
      if (in_range.count(number) == 0) {
        EXPECT_EQ(added.count(number), 0u) << number;
        EXPECT_EQ(c_after.record, was.record) << number;
        continue;
      }
      ASSERT_EQ(added[number].size(), 1u) << number;
      const std::string key = added[number][0];
      const records::ActivityWorkingForm a = Activities().at(key);
      EXPECT_EQ(key.substr(10, 8), c.activity.date);
      if (number == crowded && c.activity.date == "20301015") {
        EXPECT_EQ(key[18], 2);
      }
      EXPECT_EQ(Field(a, records::activity::kActivityCode), c.activity.code);
      EXPECT_EQ(Field(a, records::activity::kAccountRep),
                c.rep == "owner" ? was.Text(kOwner, 3) : c.rep);
      EXPECT_EQ(Field(a, records::activity::kCompanyNumber), was.Text(kCompanyNumber, 10))
          << number;
      EXPECT_EQ(records::CommentLine(a, 1), std::string(78, ' '));
      EXPECT_EQ(c_after.Text(kLastActivity, 8), c.activity.date) << number;
      EXPECT_EQ(c_after.Text(kLastActivityCode, 3), c.activity.code) << number;
      EXPECT_EQ(c_after.Text(kNextFollowUp, 11),
                c.follow_up_changes ? c.activity.follow_date + c.activity.follow_code
                                    : was.Text(kNextFollowUp, 11))
          << number;
      EXPECT_EQ(c_after.Text(kLastChanged, 8), today) << number;
    }
  }
}

TEST_F(BatchStepTest, ActivityRefusesABadDetailAndAddsNothing) {
  DefineTasks("task BAD\nselection A\nstep 1 ACTIVITY\n");
  ASSERT_EQ(Build("BAD", {'-'}), 0);
  const Act good{"20301015", "MTG", "", "", "ABC", "", "x"};
  Act no_code = good;
  no_code.code = "";
  const struct {
    std::vector<Byte> detail;
    std::vector<console::KeyCode> keys;
    int message;
  } cases[] = {
      {{}, {}, kMessageActivityMissing},
      {ActivityDetail(good, 300), {}, kMessageActivityOldForm},
      {ActivityDetail(no_code), {}, kMessageActivityNoCode},
      {ActivityDetail(good), {console::kKeyEsc}, kMessageNoActivityDate},  // Esc at the date
  };
  const std::size_t activities = Activities().size();
  for (const auto& c : cases) {
    std::vector<Byte> restart = FreshRestart("BAD");
    std::vector<console::KeyCode> keys = c.keys;
    keys.push_back(' ');  // takes the message
    EXPECT_EQ(RunStep(PerformActivity, "BAD", c.detail, &restart, keys), selection::kStepStopped)
        << c.message;
    EXPECT_EQ(Activities().size(), activities) << c.message;
    TheSession().abort_flag = 0;
  }
}

TEST_F(BatchStepTest, ActivityRewritesADetailOfTheOlderForm) {
  DefineTasks("task OLD\nselection A\nunattended\nrange EQ 0 X\nstep 1 ACTIVITY\n");
  path_.clear();
  const std::vector<Byte> old = ActivityDetail({"20301015", "MTG", "", "", "ABC", "", "x"}, 118);
  std::vector<Byte> stored = old;
  const std::string key = selection::StepDetailKey("OLD", 1);
  std::memcpy(stored.data() + 2, key.data(), 12);
  DefineTasks("task OLD\nselection A\nunattended\nrange EQ 0 X\nstep 1 ACTIVITY\n", {stored});
  std::vector<Byte> restart = FreshRestart("OLD");
  ASSERT_EQ(RunStep(PerformActivity, "OLD", stored, &restart), 0);
  std::vector<Byte> read(selection::kStepDetailSize, 0);
  store::Handle p7 = OpenP7();
  ASSERT_EQ(store::ReadRecord(p7, key, read), 0);
  (void)store::CloseFile(p7);
  EXPECT_EQ(DecodeFixed16(read), 256);
  EXPECT_TRUE(std::equal(old.begin() + 14, old.end(), read.begin() + 14));
}

TEST_F(BatchStepTest, ActivityResumesAfterAPendingGroupWithoutAddingTwice) {
  DefineTasks("task ARES\nselection A\nunattended\nstep 1 ACTIVITY\n");
  ASSERT_EQ(Build("ARES"), 0);
  const auto entries = Selection();
  ASSERT_GT(entries.size(), 20u);
  const std::vector<Byte> detail = ActivityDetail({"20301015", "MTG", "", "", "ABC", "", "x"});
  // Activities by contact.
  const auto counts = [] {
    std::map<std::string, int> n;
    for (const auto& [key, a] : Activities()) ++n[key.substr(0, 10)];
    return n;
  };
  std::map<std::string, int> had = counts();

  // Stopped after entry 4 with the group of entries 5 to 9 pending: `added` tells whether
  // the probe (entry 5's contact) had its activity when the stop came.
  const struct {
    bool committed;
    int from;  // the first entry the resumed step gives an activity
  } cases[] = {{false, 5}, {true, 10}};
  int round = 0;
  for (const auto& c : cases) {
    std::vector<Byte> restart = FreshRestart("ARES");
    selection::SetProgressKey(restart, entries[4].second);
    selection::PendingGroup group;
    group.entries = 5;
    group.probe = entries[5].first;
    group.before = counts()[entries[5].first] - (c.committed ? 1 : 0);
    selection::SetPendingGroup(restart, group);
    ASSERT_EQ(RunStep(PerformActivity, "ARES", detail, &restart), 0);
    ++round;
    std::map<std::string, int> now = counts();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const std::string& n = entries[i].first;
      int expected = had[n];
      for (int r = 0; r < round; ++r) expected += static_cast<int>(i) >= cases[r].from;
      EXPECT_EQ(now[n], expected) << "entry " << i << " committed " << c.committed;
    }
  }
}

TEST_F(BatchStepTest, ActivityReachesAContactAnotherWorkstationKeepsInUse) {
  TheSession().users = 2;
  DefineTasks("task AUSE\nselection A\nunattended\nstep 1 ACTIVITY\n");
  ASSERT_EQ(Build("AUSE"), 0);
  const auto before = ByNumber(Contacts());
  const std::string held = before.begin()->first;
  const auto other = HoldContact(held);
  const std::size_t activities = Activities().size();
  std::vector<Byte> restart = FreshRestart("AUSE");
  const std::vector<Byte> detail = ActivityDetail({"20301015", "MTG", "", "", "ABC", "", "x"});
  ASSERT_EQ(RunStep(PerformActivity, "AUSE", detail, &restart), 0);
  EXPECT_NE(console::Video().RowText(22).find("1 contacts were in use"), std::string::npos)
      << console::Video().RowText(22);
  // Every contact has its activity; the one in use keeps its summary as it was.
  EXPECT_EQ(Activities().size(), activities + before.size());
  for (const auto& [number, c] : ByNumber(Contacts())) {
    EXPECT_EQ(c.Text(kLastActivity, 8),
              number == held ? before.at(number).Text(kLastActivity, 8) : "20301015")
        << number;
  }
  TheSession().users = 1;
}

}  // namespace
}  // namespace ov::tasks
