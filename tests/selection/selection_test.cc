// Building task selections on the demo database: every key-range operator with and
// without a key value, sampling, criteria on contact, company and activity fields, sorting
// with directions, an activity selection sorted by activity date, and Esc while building.
// The expected sets come from reading P1.DAT and P4.DAT directly.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <set>

#include "platform/console/clock.h"
#include "platform/dos/path.h"
#include "selection/selection_builder.h"
#include "selection/selection_file.h"
#include "selection/selection_fixture.h"

namespace ov::selection {
namespace {

constexpr int kCompanyName = 12, kState = 152;  // contact offsets
constexpr int kExpectedRevenue = 455;

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

using BuildSelectionTest = SelectionTest;

// The contacts a key range on the company name (key 1) takes, by a model of the operators:
// the key's first L characters compared with the value.
std::set<std::string> Expected(const std::vector<Contact>& all, const std::string& op,
                               const std::string& value) {
  std::set<std::string> taken;
  for (const Contact& c : all) {
    const std::string key = Upper(c.Text(kCompanyName, 30));
    std::string head = key.substr(0, value.size());
    const int cmp = head.compare(value);
    const bool begins = cmp == 0, contains = key.find(value) != std::string::npos;
    const bool in = op == "PM" || op == "EQ" ? begins
                    : op == "NE"             ? !begins
                    : op == "LT"             ? !value.empty() && cmp < 0
                    : op == "GT"             ? (value.empty() || cmp > 0)
                    : op == "LE"             ? cmp <= 0
                    : op == "GE"             ? cmp >= 0
                    : op == "NF"             ? !contains
                                             : contains;
    if (in) taken.insert(c.number);
  }
  return taken;
}

TEST_F(BuildSelectionTest, EveryKeyRangeOperatorWithAndWithoutAValue) {
  const std::vector<Contact> all = Contacts();
  ASSERT_GT(all.size(), 100u);
  for (const char* op : {"PM", "NE", "LT", "GT", "LE", "GE", "EQ", "NF", "SF"}) {
    for (const std::string value : {"", "M", "CO"}) {
      DefineTasks("task RANGE\nselection A\nunattended\nrange " + std::string(op) + " 1 " + value +
                  "\nstep 1 PAUSE\n");
      const std::set<std::string> expected = Expected(all, op, value);
      const int result = Build("RANGE");
      const std::vector<std::string> got = SelectedNumbers();
      EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), expected) << op << " " << value;
      EXPECT_EQ(got.size(), expected.size()) << op << " " << value;  // no contact twice
      EXPECT_EQ(result, expected.empty() ? 1 : 0) << op << " " << value;
    }
  }
}

TEST_F(BuildSelectionTest, SamplingTakesEveryNthFromTheFirstTakenUpToTheMost) {
  const std::vector<Contact> all = Contacts();
  DefineTasks("task SAMPLE\nselection S\nunattended\nsample 3 2 2\nrange GE 0\nstep 1 PAUSE\n");
  ASSERT_EQ(Build("SAMPLE"), 0);
  EXPECT_EQ(SelectedNumbers(), (std::vector<std::string>{all[1].number, all[4].number}));

  DefineTasks("task SAMPLE\nselection S\nunattended\nsample 0 1 5\nstep 1 PAUSE\n");
  EXPECT_EQ(Build("SAMPLE"), 1);  // n = 0: message 116, the steps are skipped
}

TEST_F(BuildSelectionTest, CriteriaOnContactAndCompanyFieldsSortedDownThenUp) {
  const std::vector<Contact> all = Contacts();
  const std::string state = all[0].Text(kState, 2);
  // A: the state of the first contact; B: expected revenue of at least 1000; C: the
  // company's name (company field 22) without "INC".
  DefineTasks("task CRIT\nselection F\nunattended\nsort 27 D\nsort 22 A\nstep 1 PAUSE\n",
              {CriteriaRecord("CRIT", "A AND (B OR C)",
                              {{27, "EQ", state},
                               {55, "GE", "", 1000.0, true},
                               {22, "NF", "inc", 0, false, criteria::kCompanyClass}})});
  ASSERT_EQ(Build("CRIT"), 0);

  std::map<std::string, std::string> company_names;  // company number -> name
  {
    std::string path = "SALES\\P2.DAT";
    store::Handle p2 = 0;
    ASSERT_EQ(store::OpenFile(path, store::kOpenReadOnly, &p2), 0);
    std::vector<Byte> r(records::kContactBufferSize);
    (void)store::Start(p2, 0, "");
    while (store::ReadNext(p2, r) == 0)
      company_names[std::string(r.begin() + 2, r.begin() + 12)] =
          Upper(std::string(r.begin() + 12, r.begin() + 42));
    (void)store::CloseFile(p2);
  }
  std::set<std::string> expected;
  for (const Contact& c : all) {
    const auto company = company_names.find(c.Text(396, 10));
    // Without its company record at hand the condition reads the contact's own field.
    const std::string name =
        company != company_names.end() ? company->second : Upper(c.Text(kCompanyName, 30));
    const bool a = c.Text(kState, 2) == state;
    const bool b = c.Number(kExpectedRevenue) >= 1000.0;
    const bool cc = name.find("INC") == std::string::npos;
    if (a && (b || cc)) expected.insert(c.number);
  }
  const auto entries = Selection();
  std::set<std::string> got;
  for (const auto& e : entries) got.insert(e.first);
  EXPECT_EQ(got, expected);
  ASSERT_FALSE(expected.empty());
  // Within one state (the first sort field, descending) company names ascend.
  std::map<std::string, const Contact*> by_number;
  for (const Contact& c : all) by_number[c.number] = &c;
  for (std::size_t i = 1; i < entries.size(); ++i) {
    const Contact& a = *by_number[entries[i - 1].first];
    const Contact& b = *by_number[entries[i].first];
    EXPECT_LE(Upper(a.Text(kCompanyName, 30)), Upper(b.Text(kCompanyName, 30))) << i;
    EXPECT_LE(entries[i - 1].second, entries[i].second);
  }
}

TEST_F(BuildSelectionTest, DescendingFieldSortsDownAndLaterFieldsStillUp) {
  DefineTasks("task DOWN\nselection A\nunattended\nsort 27 D\nsort 22 A\nstep 1 PAUSE\n");
  ASSERT_EQ(Build("DOWN"), 0);
  const std::vector<Contact> all = Contacts();
  std::map<std::string, const Contact*> by_number;
  for (const Contact& c : all) by_number[c.number] = &c;
  const auto entries = Selection();
  ASSERT_EQ(entries.size(), all.size());
  for (std::size_t i = 1; i < entries.size(); ++i) {
    const Contact& a = *by_number[entries[i - 1].first];
    const Contact& b = *by_number[entries[i].first];
    const std::string sa = a.Text(kState, 2), sb = b.Text(kState, 2);
    EXPECT_GE(sa, sb) << i;
    if (sa == sb) {
      EXPECT_LE(Upper(a.Text(kCompanyName, 30)), Upper(b.Text(kCompanyName, 30))) << i;
    }
  }
}

TEST_F(BuildSelectionTest, ActivitySelectionSortedByActivityDateHasAnEntryPerActivity) {
  // Every activity of the activity file, as dates.
  std::multiset<std::string> dates;
  std::map<std::string, std::string> code_of;  // activity key -> code
  {
    std::string path = "SALES\\P4.DAT";
    store::Handle p4 = 0;
    ASSERT_EQ(store::OpenFile(path, store::kOpenReadOnly, &p4), 0);
    std::vector<Byte> r(5000);
    (void)store::Start(p4, 0, "");
    while (store::ReadNext(p4, r) == 0) dates.insert(std::string(r.begin() + 12, r.begin() + 20));
    (void)store::CloseFile(p4);
  }
  DefineTasks("task BYDATE\nselection A\nunattended\nsort 12 A\nstep 1 PAUSE\n");
  ASSERT_EQ(Build("BYDATE"), 0);
  const auto entries = Selection();
  ASSERT_EQ(entries.size(), dates.size());
  std::multiset<std::string> got;
  std::string previous;
  for (const auto& [number, key] : entries) {
    std::string date = key.substr(0, 8);
    for (char& c : date) --c;  // the key's bytes are one up
    EXPECT_LE(previous, date);
    previous = date;
    got.insert(date);
    EXPECT_EQ(key.substr(8, 10), number);
  }
  EXPECT_EQ(got, dates);
}

TEST_F(BuildSelectionTest, ActivityCriteriaSelectAContactOnceAtItsFirstMatchingActivity) {
  // The code of some activity, and the contacts that have one with it.
  std::set<std::string> expected;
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
      if (c == code) expected.insert(std::string(r.begin() + 2, r.begin() + 12));
    }
    (void)store::CloseFile(p4);
  }
  DefineTasks("task ACTS\nselection F\nunattended\nstep 1 PAUSE\n",
              {CriteriaRecord("ACTS", "A", {{13, "EQ", code}})});
  ASSERT_EQ(Build("ACTS"), 0);
  const std::vector<std::string> got = SelectedNumbers();
  EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), expected);
  EXPECT_EQ(got.size(), expected.size());
}

TEST_F(BuildSelectionTest, CriteriaThatDoNotCompileSkipTheSteps) {
  DefineTasks("task BAD\nselection F\nunattended\nstep 1 PAUSE\n",
              {CriteriaRecord("BAD", "A B", {{27, "EQ", "NY"}})});
  EXPECT_EQ(Build("BAD", {'x'}), 1);
  EXPECT_FALSE(std::filesystem::exists(dos::HostPath(path_)));
}

TEST_F(BuildSelectionTest, MissingCriteriaWithoutSortFieldsRunWithoutASelection) {
  DefineTasks("task NOCRIT\nselection F\nunattended\nstep 1 PAUSE\n");
  EXPECT_EQ(Build("NOCRIT"), 0);
  EXPECT_EQ(path_, "");
}

TEST_F(BuildSelectionTest, EscWhileBuildingStopsAndLeavesNoSelection) {
  DefineTasks("task ESC\nselection A\nstep 1 PAUSE\n");
  // A key typed while the scan runs asks message 117; Esc there stops it.
  EXPECT_EQ(Build("ESC", {'x', console::kKeyEsc}, 5), 1);
  EXPECT_EQ(TheSession().abort_flag, 1);
  EXPECT_FALSE(std::filesystem::exists(dos::HostPath(path_)));
  TheSession().abort_flag = 0;

  // S there stops the scan and keeps what was selected; then message 20 goes on.
  EXPECT_EQ(Build("ESC", {'x', 's', '-'}, 5), 0);
  EXPECT_EQ(SelectedNumbers().size(), 4u);
}

// Keys as AnswerKeys gives them, keeping what `shot` shows as each key is taken.
class KeysWithShots : public AnswerKeys {
 public:
  KeysWithShots(std::vector<console::KeyCode> keys, int typed_at, std::function<std::string()> shot)
      : AnswerKeys(std::move(keys), typed_at), shot_(std::move(shot)) {}
  console::KeyCode GetKey() override {
    shots.push_back(shot_());
    return AnswerKeys::GetKey();
  }
  std::vector<std::string> shots;

 private:
  std::function<std::string()> shot_;
};

TEST_F(BuildSelectionTest, TheScanShowsWhereItIsWhenItAsksAndWhenItEnds) {
  // The clock stands still: the progress is due at the first contact only, and drawn again
  // whenever the scan asks something or ends.
  console::TEST_SetClock([] { return 1000.0; });
  const std::vector<Contact> all = Contacts();
  // The contact shown, the contacts read and those selected.
  const auto shown = [] {
    return Text(12, 31, 71) + "|" + Text(14, 31, 35) + "|" + Text(15, 31, 35);
  };
  const auto progress = [&](std::size_t read) {
    const Contact& c = all[read - 1];
    char counts[16];
    std::snprintf(counts, sizeof counts, "%5zu|%5zu", read, read);
    return c.number + " " + c.Text(kCompanyName, 30) + "|" + counts;
  };
  DefineTasks("task SHOW\nselection A\nrange GE 0\nstep 1 PAUSE\n");
  // A key typed at the scan's 5th look at the keyboard: message 117 asks after 4 contacts,
  // and S ends the scan there.
  KeysWithShots keys({'x', 's', '-'}, 5, shown);
  ui::SetKeySource(&keys);
  const std::vector<Byte> header = Header("SHOW");
  SelectionRequest request;
  request.p7 = OpenP7();
  request.header = header;
  request.contacts = &contacts_;
  request.companies = &companies_;
  request.attended = true;
  std::string path = SelectionPath();
  EXPECT_EQ(BuildTaskSelection(request, &path), 0);
  (void)store::CloseFile(request.p7);
  ui::SetKeySource(nullptr);
  ASSERT_EQ(keys.shots.size(), 3u);
  EXPECT_EQ(keys.shots[1], progress(4));  // the answer to message 117
  EXPECT_EQ(keys.shots[2], progress(4));  // message 20, once the scan has ended

  EXPECT_EQ(Build("SHOW", {'n', '-'}), 0);  // message 231: not the old selection
  EXPECT_EQ(shown(), progress(all.size()));
  console::TEST_SetClock({});
}

TEST_F(BuildSelectionTest, AnOldSelectionIsUsedOnYes) {
  DefineTasks("task OLD\nselection A\nrange PM 1 M\nstep 1 PAUSE\n");
  ASSERT_EQ(Build("OLD", {'-'}), 0);
  const auto first = SelectedNumbers();
  DefineTasks("task OLD\nselection A\nrange PM 1 Z\nstep 1 PAUSE\n");
  ASSERT_EQ(Build("OLD", {'y'}), 0);  // message 231: the old selection as it is
  EXPECT_EQ(SelectedNumbers(), first);
}

}  // namespace
}  // namespace ov::selection

namespace ov::selection {
namespace {

// Keys that type a record number and Enter.
void Type(std::vector<console::KeyCode>* keys, std::string number) {
  number.erase(0, number.find_first_not_of(' '));
  for (const char c : number) keys->push_back(static_cast<unsigned char>(c));
  keys->push_back(console::kKeyEnter);
}

TEST_F(BuildSelectionTest, HandEntryAddsRemovesAndKeepsOnF9) {
  const std::vector<Contact> all = Contacts();
  DefineTasks("task HAND\nselection R\nunattended\nstep 1 PAUSE\n");
  std::vector<console::KeyCode> keys;
  Type(&keys, all[0].number);
  Type(&keys, all[1].number);
  Type(&keys, all[0].number);
  keys.push_back('y');  // selected already: Y removes it (message 114)
  Type(&keys, "NOSUCH");
  keys.push_back('-');     // message 115
  keys.push_back(0x4300);  // F9 keeps the entries
  EXPECT_EQ(Build("HAND", keys), 0);
  EXPECT_EQ(SelectedNumbers(), std::vector<std::string>{all[1].number});

  keys.clear();
  Type(&keys, all[2].number);
  keys.push_back(console::kKeyF10);  // F10 keeps none
  EXPECT_EQ(Build("HAND", keys), 1);

  // F7 lists the contacts by company name; the second line's letter chooses it.
  const std::vector<Contact> by_company = Contacts(1);
  EXPECT_EQ(Build("HAND", {0x4100, 'b', 0x4300}), 0);
  EXPECT_EQ(SelectedNumbers(), std::vector<std::string>{by_company[1].number});
}

}  // namespace
}  // namespace ov::selection
