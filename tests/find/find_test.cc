// The find on a demo installation under scripted keys: the find screen, the pick list with
// its pages, stepping through the matches of each kind of condition.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "demo_fixture.h"
#include "find/browse_reader.h"
#include "find/find_record.h"
#include "find/step.h"

namespace ov::find {
namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

class FindTest : public DemoTest {
 protected:
  // Finds with the keys typed, then steps forward to the end; every contact shown, in order.
  std::vector<Contact> StepThrough(const std::string& keys) {
    Type(keys);
    std::vector<Contact> shown;
    FoundRecord found = FindRecord(files_, states_, kFindContactsScreen, record_, "");
    if (found.found != Found::kRecord) return shown;
    EXPECT_TRUE(found.read);
    shown.push_back({Number(record_), LastName(record_)});
    while (Step(files_.browse, CurrentBrowse(states_), true, record_, "") == StepResult::kFound) {
      shown.push_back({Number(record_), LastName(record_)});
    }
    return shown;
  }
};

TEST_F(FindTest, StepsShowExactlyTheMatchesOfEachCondition) {
  const struct {
    const char* test;
    const char* value;
    bool (*keep)(const std::string& upper_name);
  } cases[] = {
      // PM ends at the first name that does not begin with the value.
      {"PM", "bak", [](const std::string& n) { return n.starts_with("BAK"); }},
      // SF finds the value anywhere in the name.
      {"SF", "son", [](const std::string& n) { return n.find("SON") != std::string::npos; }},
      // F7 on the test lists the tests: EQ GE GT LE LT NE NF PM SF, "i" is SF.
      {"<F7>i", "son", [](const std::string& n) { return n.find("SON") != std::string::npos; }},
      {"NF", "a", [](const std::string& n) { return n.find('A') == std::string::npos; }},
      // GT leaves out the names equal to the value.
      {"GT", "baker", [](const std::string& n) { return n > "BAKER"; }},
      {"GE", "baker", [](const std::string& n) { return n >= "BAKER"; }},
      {"LT", "baker", [](const std::string& n) { return n < "BAKER"; }},
      {"EQ", "ellis", [](const std::string& n) { return n == "ELLIS"; }},
  };
  for (const auto& c : cases) {
    // Each find starts afresh on the first key.
    TheSession().last_find_key = -1;
    states_ = {};
    const std::vector<Contact> expected =
        Contacts([&](const std::string& name) { return c.keep(Upper(name)); });
    ASSERT_FALSE(expected.empty()) << c.test;
    // A test fills its field: the cursor goes on to the value by itself.
    const std::string keys = std::string(kToLastName) + c.test + c.value + "<PGDN>";
    EXPECT_EQ(StepThrough(keys), expected) << c.test << " " << c.value;
  }
}

TEST_F(FindTest, APickListReaderGivesEachMatchOnceWhereverAKeyStopsOrTurnsIt) {
  const std::vector<Contact> expected =
      Contacts([](const std::string& name) { return Upper(name).find('A') != std::string::npos; });
  ASSERT_GT(expected.size(), std::size_t{2 * kPageRecords});
  BrowseState state;
  state.key_number = kLastNameKey;
  state.width = LoadKeyTable(files_.volume, Target::kContacts).keys[kLastNameKey].width;
  state.condition = Condition::kSF;
  state.value = "A";
  BrowseReader reader(files_.browse, state, Skipping::kPickList);
  reader.FromStart();
  // A key waiting stops the read at the first run of ten names without an "a": the matches
  // read ahead before it come first, and reading on goes on after the run.
  struct TypedAhead : ui::KeySource {
    bool KeyReady() override { return !taken; }
    console::KeyCode GetKey() override {
      taken = true;
      return 'x';
    }
    void AwaitKey(int) override {}
    bool taken = false;
  } typed_ahead;
  ui::SetKeySource(&typed_ahead);
  std::vector<Contact> shown;
  std::vector<std::size_t> stops;
  for (ReadResult result; (result = reader.Read(true, record_)) != ReadResult::kEnd;) {
    if (result == ReadResult::kStopped) {
      stops.push_back(shown.size());
      continue;
    }
    EXPECT_EQ(reader.number(), Number(record_));
    shown.push_back({reader.number(), LastName(record_)});
  }
  EXPECT_EQ(shown, expected);
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_GT(stops[0], 0u);

  // Turning back goes on from the match given last, not from where the reading ahead got to.
  reader.FromStart();
  for (int i = 0; i < 20; ++i) ASSERT_EQ(reader.Read(true, record_), ReadResult::kFound);
  ASSERT_EQ(reader.Read(false, record_), ReadResult::kFound);
  EXPECT_EQ(reader.number(), expected[18].number);
  ASSERT_EQ(reader.Read(true, record_), ReadResult::kFound);
  EXPECT_EQ(reader.number(), expected[19].number);
}

TEST_F(FindTest, RecordsTheUserMayNotReadAreLeftOut) {
  // Access level 9 reads only the user's own contacts and those of no owner.
  Session& session = TheSession();
  session.owner_checks = 1;
  session.access_level = 9;
  session.user_id = "JSM";
  std::vector<Contact> expected;
  const store::Handle p1 = files_.browse.records;
  (void)store::Start(p1, kLastNameKey, "BAK");
  while (store::ReadNext(p1, record_) == 0 && LastName(record_) == "Baker") {
    const std::string owner = layout::GetText(ConstByteSpan(record_), records::contact::kOwnerCode);
    if (owner == "JSM" || owner == "   ") expected.push_back({Number(record_), "Baker"});
  }
  ASSERT_FALSE(expected.empty());
  const std::vector<Contact> shown = StepThrough(std::string(kToLastName) + "<TAB>bak<PGDN>");
  session.owner_checks = 0;
  session.access_level = 15;
  EXPECT_EQ(shown, expected);
}

TEST_F(FindTest, ARecordAnotherUserHoldsIsPassedOverWithMessage486) {
  const std::vector<Contact> bakers =
      Contacts([](const std::string& name) { return name == "Baker"; });
  testing::ChildProcess holder({STORE_TEST_HELPER, "lock", std::filesystem::current_path(),
                                dos::JoinPath(TheSession().database_dir, "P1.DAT"),
                                bakers[1].number});
  ASSERT_EQ(holder.ReadLine(), "0");
  TheSession().users = 2;
  const std::vector<Contact> shown = StepThrough(std::string(kToLastName) + "<TAB>bak<PGDN>");
  TheSession().users = 1;
  std::vector<Contact> expected = bakers;
  expected.erase(expected.begin() + 1);
  EXPECT_EQ(shown, expected);
  // The seven keys typed, then message 486 asks first.
  EXPECT_NE(Row(ScreenAt(7), 22).find("Record " + bakers[1].number + " is in use"),
            std::string::npos)
      << Row(ScreenAt(7), 22);
  holder.Write("unlock\n");
  EXPECT_EQ(holder.ReadLine(), "0");
}

TEST_F(FindTest, AFieldAddedWithF3IsSearchedInEveryRecord) {
  // F3, field 31 (First Name) on the field picker, F10; then a value for it.
  const std::vector<Contact> expected = [&] {
    std::vector<Contact> contacts;
    const store::Handle p1 = files_.browse.records;
    (void)store::Start(p1, 0, "");
    while (store::ReadNext(p1, record_) == 0) {
      const std::string first =
          layout::GetText(ConstByteSpan(record_), records::contact::kFirstName);
      if (Upper(first).starts_with("RICH"))
        contacts.push_back({Number(record_), LastName(record_)});
    }
    return contacts;
  }();
  ASSERT_GT(expected.size(), 1u);
  EXPECT_EQ(StepThrough("<F3>31<F10><TAB>rich<PGDN>"), expected);
}

TEST_F(FindTest, ACodedFieldOffersItsCodesOnF7) {
  // F3, field 27 (State, coded by the states of P3.DAT); F7 on the value lists BC CA IL MA
  // ..., "d" chooses MA.
  // The state lies in the company block, at offset 152.
  const layout::Field state = {"state", 152, 2, layout::Kind::kText};
  std::vector<Contact> expected;
  const store::Handle p1 = files_.browse.records;
  (void)store::Start(p1, 0, "");
  while (store::ReadNext(p1, record_) == 0) {
    if (layout::GetText(ConstByteSpan(record_), state) == "MA") {
      expected.push_back({Number(record_), LastName(record_)});
    }
  }
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(StepThrough("<F3>27<F10><TAB><F7>d<PGDN>"), expected);
  EXPECT_TRUE(CurrentBrowse(states_).coded);
  EXPECT_EQ(CurrentBrowse(states_).value, "MA");
}

TEST_F(FindTest, TheCompanyLookupReturnsTheChosenCompany) {
  FindFiles companies = files_;
  companies.browse.records = Open(dos::JoinPath(TheSession().database_dir, "P2.DAT"));
  companies.browse.target = Target::kCompanies;
  // The first company whose name begins with "Cedar", in name order.
  std::string expected;
  (void)store::Start(companies.browse.records, 1, "CEDAR");
  ASSERT_EQ(store::ReadNext(companies.browse.records, record_), 0);
  expected = Number(record_);
  TheSession().last_find_key = 2;
  // From the number key down to the name, the value, F9, "x" for the list, "a" the first.
  Type("<DN><TAB>cedar<F9>xa");
  EXPECT_EQ(LookUpCompany(companies, record_), expected);
  EXPECT_EQ(TheSession().last_find_key, 2);
  EXPECT_NE(Row(ScreenAt(0), 4).find("Find the Company"), std::string::npos);
  (void)store::CloseFile(companies.browse.records);
}

TEST_F(FindTest, PickListPagesEndAtTheFirstNameThatDoesNotMatch) {
  const std::vector<Contact> bakers =
      Contacts([](const std::string& name) { return name == "Baker"; });
  ASSERT_EQ(bakers.size(), 17u);  // a full page and one more
  // Keys: to the last name, past the test, the value, F9 and "x" for the list (key 7), next
  // page (8), then "a" chooses the first line of the second page (9).
  Type(std::string(kToLastName) + "<TAB>bak<F9>x<PGDN>a");
  const FoundRecord found = FindRecord(files_, states_, kFindContactsScreen, record_, "");
  EXPECT_EQ(found.found, Found::kRecord);
  EXPECT_EQ(found.number, bakers[16].number);
  EXPECT_FALSE(found.read);

  const console::CellGrid& first = ScreenAt(8);
  for (int row = 5; row <= 20; ++row) {
    EXPECT_EQ(Row(first, row).substr(1, 1), std::string(1, static_cast<char>('A' + row - 5)));
    EXPECT_NE(Row(first, row).find("Baker"), std::string::npos) << Row(first, row);
  }
  const console::CellGrid& second = ScreenAt(9);
  EXPECT_NE(Row(second, 5).find("Baker"), std::string::npos) << Row(second, 5);
  EXPECT_EQ(Row(second, 6).find_first_not_of(' ', 1), std::string::npos) << Row(second, 6);
  EXPECT_NE(Row(second, 22).find("End of matches"), std::string::npos) << Row(second, 22);
}

TEST_F(FindTest, PgUpFromTheSecondPageShowsTheFirst) {
  const std::vector<Contact> bakers =
      Contacts([](const std::string& name) { return name == "Baker"; });
  // As above, then PgUp on the second page (key 9) and "b" on the first again (10).
  Type(std::string(kToLastName) + "<TAB>bak<F9>x<PGDN><PGUP>b");
  const FoundRecord found = FindRecord(files_, states_, kFindContactsScreen, record_, "");
  EXPECT_EQ(found.number, bakers[1].number);
  EXPECT_EQ(Row(ScreenAt(10), 5), Row(ScreenAt(8), 5));
  EXPECT_EQ(Row(ScreenAt(10), 20), Row(ScreenAt(8), 20));
}

TEST_F(FindTest, TheNextFindOffersTheKeyAndValueOfTheLast) {
  Type(std::string(kToLastName) + "<TAB>bak<F9>x<ESC>");
  (void)FindRecord(files_, states_, kFindContactsScreen, record_, "");
  // The second find starts on the last name with "BAK": Esc leaves it at once.
  Type("<ESC>");
  EXPECT_EQ(Find(files_, states_, kFindContactsScreen), console::kKeyEsc);
  const console::CellGrid& screen = ScreenAt(0);
  EXPECT_NE(Row(screen, 18).find("Same key as the last find"), std::string::npos);
  EXPECT_EQ(Row(screen, 9).substr(32, 2), "PM");
  EXPECT_EQ(Row(screen, 9).substr(44, 3), "BAK");
  // Another key: no message 538 there.
  Type("<DN><ESC>");
  (void)Find(files_, states_, kFindContactsScreen);
  EXPECT_EQ(Row(ScreenAt(1), 18).find("Same key"), std::string::npos);
}

TEST_F(FindTest, TheSameFindAgainGoesOnFromTheRecordShownLast) {
  const std::vector<Contact> bakers =
      Contacts([](const std::string& name) { return name == "Baker"; });
  Type(std::string(kToLastName) + "<TAB>bak<PGDN>");
  EXPECT_EQ(FindRecord(files_, states_, kFindContactsScreen, record_, "").number, bakers[0].number);
  Type("<PGDN>");
  EXPECT_EQ(FindRecord(files_, states_, kFindContactsScreen, record_, "").number, bakers[1].number);
  // Another value on the same key starts again.
  Type("<TAB>bakes<PGDN>");
  EXPECT_EQ(FindRecord(files_, states_, kFindContactsScreen, record_, "").found, Found::kNone);
  Type("<TAB>baker<PGDN>");
  EXPECT_EQ(FindRecord(files_, states_, kFindContactsScreen, record_, "").number, bakers[0].number);
}

TEST_F(FindTest, StepsGoOnFromARecordOpenedByItsNumber) {
  const std::vector<Contact> bakers =
      Contacts([](const std::string& name) { return name == "Baker"; });
  Type(std::string(kToLastName) + "<TAB>bak<PGDN>");
  ASSERT_EQ(FindRecord(files_, states_, kFindContactsScreen, record_, "").number, bakers[0].number);
  // Opened by number: the fifth Baker; PgDn shows the sixth, PgUp from there the fifth.
  BrowseState& state = CurrentBrowse(states_);
  ASSERT_TRUE(PositionAt(files_.browse, state, bakers[4].number, record_));
  ASSERT_EQ(Step(files_.browse, state, true, record_, ""), StepResult::kFound);
  EXPECT_EQ(Number(record_), bakers[5].number);
  ASSERT_EQ(Step(files_.browse, state, false, record_, ""), StepResult::kFound);
  EXPECT_EQ(Number(record_), bakers[4].number);
  EXPECT_FALSE(PositionAt(files_.browse, state, "     99999", record_));
  EXPECT_EQ(state.position, bakers[4].number);
}

TEST_F(FindTest, ASelectionFileIsSteppedThroughInItsOwnOrder) {
  const std::vector<Contact> bakers =
      Contacts([](const std::string& name) { return name == "Baker"; });
  const std::string path = dos::JoinPath(TheSession().database_dir, "NNNP8.SRT");
  ASSERT_EQ(store::CreateFile(path, 10, 0, 0), 0);
  BrowseFiles files = files_.browse;
  files.sort = Open(path);
  const store::Handle p1 = files.records;
  const char* sort_keys[] = {"2", "1", "3"};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(store::ReadRecord(p1, bakers[i].number, record_), 0);
    ASSERT_EQ(store::AddSortEntry(p1, files.sort, sort_keys[i]), 0);
  }
  (void)store::Start(files.sort, 0, "");
  BrowseState state;
  state.kind = kBrowseSelection;
  std::vector<std::string> shown;
  Type("");
  while (Step(files, state, true, record_, "") == StepResult::kFound) {
    shown.push_back(Number(record_));
  }
  EXPECT_EQ(shown,
            (std::vector<std::string>{bakers[1].number, bakers[0].number, bakers[2].number}));
  (void)store::CloseFile(files.sort);
}

TEST_F(FindTest, EscLeavesTheCurrentBrowseStateAsItWas) {
  Type(std::string(kToLastName) + "<TAB>bak<PGDN>");
  ASSERT_EQ(FindRecord(files_, states_, kFindContactsScreen, record_, "").found, Found::kRecord);
  const std::string position = CurrentBrowse(states_).position;
  Type("<DN>GTx<ESC>");
  EXPECT_EQ(Find(files_, states_, kFindContactsScreen), console::kKeyEsc);
  EXPECT_EQ(CurrentBrowse(states_).value, "BAK");
  EXPECT_EQ(CurrentBrowse(states_).position, position);
}

TEST_F(FindTest, ContactsOfACompanyOpenTheOnlyOneListSeveralOrStartANewOne) {
  std::map<std::string, std::vector<std::string>> by_company;
  const store::Handle p1 = files_.browse.records;
  (void)store::Start(p1, 0, "");
  while (store::ReadNext(p1, record_) == 0) {
    by_company[layout::GetText(ConstByteSpan(record_), records::contact::kCompanyNumber)].push_back(
        Number(record_));
  }
  std::string several;
  for (const auto& [company, numbers] : by_company) {
    if (numbers.size() >= 2 && numbers.size() < 16 && several.empty()) several = company;
  }
  ASSERT_FALSE(several.empty());

  // A company of one contact: a copy of a contact as the only one of company 901.
  const auto& number = records::contact::kNumber;
  const auto& company = records::contact::kCompanyNumber;
  layout::PutText(ByteSpan(record_), number, "       900");
  layout::PutText(ByteSpan(record_), company, "       901");
  ASSERT_EQ(store::WriteRecord(p1, "       900", record_), 0);
  Type("");
  const FoundRecord single = ContactsOfCompany(files_, states_, "       901", record_);
  EXPECT_EQ(single.found, Found::kRecord);
  EXPECT_EQ(single.number, "       900");
  ASSERT_EQ(store::DeleteRecord(p1, "       900"), 0);

  // Several contacts: the list shows one a row from row 5; the last letter chooses the last.
  const std::vector<std::string>& contacts = by_company[several];
  const int n = static_cast<int>(contacts.size());
  Type(std::string(1, static_cast<char>('a' + n - 1)));
  const FoundRecord chosen = ContactsOfCompany(files_, states_, several, record_);
  EXPECT_EQ(chosen.found, Found::kRecord);
  EXPECT_NE(std::find(contacts.begin(), contacts.end(), chosen.number), contacts.end())
      << chosen.number;
  EXPECT_NE(Row(ScreenAt(0), 4 + n).find_first_not_of(' ', 2), std::string::npos);
  EXPECT_EQ(Row(ScreenAt(0), 5 + n).find_first_not_of(' ', 1), std::string::npos)
      << Row(ScreenAt(0), 5 + n);

  Type("");
  EXPECT_EQ(ContactsOfCompany(files_, states_, "       999", record_).found, Found::kNewRecord);
}

}  // namespace
}  // namespace ov::find
