// The batch steps over a selection of the demo database, in process: UPDATE's actions and
// date arithmetic, its walk without a selection file, how it resumes after a stop, and
// DELETE ACT. The records left in P1.DAT and P4.DAT are read back.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "forms/dates.h"
#include "platform/recman/engine.h"
#include "tasks/batch_progress.h"
#include "tasks/delete_activities_step.h"
#include "tasks/selection_fixture.h"
#include "tasks/update_step.h"

namespace ov::tasks {
namespace {

// Contact offsets and field numbers of the demo dictionary.
constexpr int kSalesStage = 452, kExpectedRevenue = 455, kNextLetterDay = 335;
constexpr int kLastChanged = 343, kTitle = 265, kLastActivity = 303;
constexpr int kSalesStageField = 54, kExpectedRevenueField = 55, kNextLetterDayField = 43;
constexpr int kTitleField = 35;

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

  // Runs a step of task `id` over the selection at path_ (empty: none) with this detail
  // and restart record; its result.
  int RunStep(int (*step)(const StepContext&), const std::string& id, ConstByteSpan detail,
              std::vector<Byte>* restart, std::vector<console::KeyCode> keys = {},
              int typed_at = 0) {
    AnswerKeys answers(std::move(keys), typed_at);
    ui::SetKeySource(&answers);
    const std::vector<Byte> header = Header(id);
    StepContext context;
    context.p7 = OpenP7();
    context.selection_path = path_;
    context.step_number = 1;
    context.detail = detail;
    context.restart = *restart;
    context.header = header;
    context.contacts = &contacts_;
    context.companies = &companies_;
    context.attended = !IsUnattended(header);
    const int result = step(context);
    (void)store::CloseFile(context.p7);
    ui::SetKeySource(nullptr);
    return result;
  }
  static std::vector<Byte> FreshRestart(const std::string& id) {
    std::vector<Byte> restart(kRestartSize, 0);
    PrepareRestart(id, restart);
    return restart;
  }
  static std::map<std::string, Contact> ByNumber(const std::vector<Contact>& all) {
    std::map<std::string, Contact> map;
    for (const Contact& c : all) map[c.number] = c;
    return map;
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
  PendingGroup none;
  EXPECT_FALSE(GetPendingGroup(restart, &none));  // nothing left pending at the end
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
  SetProgressKey(restart, entries[4].second);
  PendingGroup group;
  group.entries = 5;
  group.probe = entries[5].first;
  group.before = Fingerprint(before.at(entries[5].first).record);
  group.after = group.before + 1;
  SetPendingGroup(restart, group);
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
  SetProgressKey(restart, entries[4].second);
  SetPendingGroup(restart, group);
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
            kStepStopped);
  EXPECT_EQ(TheSession().abort_flag, 1);
  TheSession().abort_flag = 0;
  const std::string progress = ProgressKey(restart);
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

}  // namespace
}  // namespace ov::tasks
