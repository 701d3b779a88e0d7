// The duplicate finder over the demo database with planted duplicates, one of each kind,
// and a merge: fields, activities and histories, and the merged contact back from the trash.

#include <gtest/gtest.h>

#include <set>

#include "dedupe/duplicates.h"
#include "history/history.h"
#include "history/history_record.h"
#include "records/activity_record.h"
#include "selection/selection_fixture.h"
#include "store/scoped_file.h"
#include "trash/trash.h"

namespace ov::dedupe {
namespace {

// Runs the duplicate finder and the merge on the demo database, through contact and activity files
// that the fixture opens for each test. The first test plants altered copies of demo contacts,
// each sharing one trait with its source, and compares the pairs found with those found before
// planting. The second plants a copy with activities of its own, merges it into its source, then
// follows the result through the records, the activities, both histories and the trash, and
// finally restores the copy.
constexpr std::size_t kEmail = 406, kEmailWidth = 40;  // the demo's "E-mail Address"

class DedupeTest : public selection::SelectionTest {
 protected:
  // The base class sets up first, since the contact numbers and the files opened here come from
  // its database. If a file does not open, the fatal assertion keeps the test body from running.
  void SetUp() override {
    SelectionTest::SetUp();
    for (const selection::Contact& c : Contacts()) numbers_.push_back(c.number);
    p1_.Open("SALES\\P1.DAT", store::kOpenNormal);
    p4_.Open("SALES\\P4.DAT", store::kOpenNormal);
    ASSERT_TRUE(p1_.ok() && p4_.ok());
  }
  // Both files are closed before the base class tears down the database they belong to.
  void TearDown() override {
    p4_.Close();
    p1_.Close();
    SelectionTest::TearDown();
  }
  // A record begins with its own length in 16 bits. The read uses a buffer of the largest size,
  // and the result is cut to that length, so records can be written back or compared whole. The
  // check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
  std::vector<Byte> Read(const std::string& number) {
    std::vector<Byte> record(records::kContactBufferSize);
    EXPECT_EQ(store::ReadRecord(p1_.handle(), number, record), 0) << number;
    record.resize(DecodeFixed16(record));
    return record;
  }
  // A copy of contact `from` as `number`, changed by `change`.
  template <typename Change>
  void Plant(const std::string& from, const std::string& number, Change change) {
    // The new number goes in before `change` runs, so the change can rely on it. The source record
    // stays as it is.
    std::vector<Byte> record = Read(from);
    layout::PutText(record, records::contact::kNumber, number);
    change(record);
    ASSERT_EQ(store::InsertRecord(p1_.handle(), number, record), 0);
  }
  // Joins the two numbers of a pair into one key and keeps the reasons beside it, so a pair found
  // for another reason counts as different. The order of the list is lost here and has to be
  // checked separately.
  static std::set<std::pair<std::string, int>> Set(const std::vector<Pair>& pairs) {
    std::set<std::pair<std::string, int>> set;
    for (const Pair& p : pairs) set.insert({p.first + p.second, p.reasons});
    return set;
  }
  std::vector<std::string> numbers_;  // the demo's contacts
  store::ScopedFile p1_, p4_;
};

// Contact numbers are ten characters, right-aligned: 901 becomes seven blanks and "901".
std::string Key(int number) {
  char key[16];
  std::snprintf(key, sizeof key, "%10d", number);
  return key;
}

TEST_F(DedupeTest, PlantedDuplicatesAreFoundWithTheirReasonsBestFirst) {
  // The demo contacts may already contain duplicates; these pairs are taken out of the later
  // result, so that just the planted ones are compared.
  const std::set<std::pair<std::string, int>> before = Set(FindPairs(p1_.handle()));
  const std::string a = numbers_[3], b = numbers_[5], c = numbers_[7];
  // Removes each trait a copy shares with its source, so that the one put back afterwards is the
  // sole reason for a pair. Byte 11 is the last digit of the contact number: 901 ends in '1', code
  // 49, and becomes "Unmatched49", 903 becomes "Unmatched51". The copies therefore do not pair by
  // name with one another, though they share a company name.
  const auto other_person = [](std::vector<Byte>& r) {
    layout::PutText(r, records::contact::kFirstName, "Quentin");
    layout::PutText(r, records::contact::kLastName, "Unmatched" + std::to_string(r[11]));
    layout::PutText(r, records::contact::kCompanyName, "Elsewhere Ltd");
    layout::PutText(r, records::contact::kUsesCompanyAddress, "N");
    layout::PutText(r, records::contact::kCompanyPhone, "");
    layout::PutText(r, {"e-mail", kEmail, kEmailWidth, layout::Kind::kText}, "");
  };
  // The same e-mail, in other case and with blanks, and nothing else.
  Plant(a, Key(901), [&](std::vector<Byte>& r) {
    const std::string email =
        layout::GetText(Read(a), {"e", kEmail, kEmailWidth, layout::Kind::kText});
    // The e-mail is written after this call, which would otherwise blank it again.
    other_person(r);
    std::string shouted = " ";
    for (char ch : email)
      shouted += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    layout::PutText(r, {"e-mail", kEmail, kEmailWidth, layout::Kind::kText}, shouted);
  });
  // The same names and company with other case, blanks and punctuation.
  Plant(b, Key(902), [&](std::vector<Byte>& r) {
    const std::vector<Byte> original = Read(b);
    other_person(r);
    std::string last = layout::GetText(original, records::contact::kLastName);
    // Puts an apostrophe after the first letter, "Smith" becoming "S'mith"; this needs a last name
    // of at least one character.
    last.insert(1, "'");
    layout::PutText(r, records::contact::kLastName, last);
    std::string first = layout::GetText(original, records::contact::kFirstName);
    for (char& ch : first) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    layout::PutText(r, records::contact::kFirstName, first);
    layout::PutText(r, records::contact::kCompanyName,
                    layout::GetText(original, records::contact::kCompanyName) + " ");
  });
  // The same phone digits, written otherwise, the contact's own.
  Plant(c, Key(903), [&](std::vector<Byte>& r) {
    std::string digits;
    for (char ch : layout::GetText(Read(c), records::contact::kCompanyPhone))
      if (std::isdigit(static_cast<unsigned char>(ch))) digits += ch;
    other_person(r);
    // Ten digits such as 2125550123 become "212/5550123". The source's phone must have at least
    // three digits, or substr throws.
    layout::PutText(r, records::contact::kCompanyPhone,
                    digits.substr(0, 3) + "/" + digits.substr(3));
  });
  ASSERT_FALSE(layout::GetText(Read(c), records::contact::kCompanyPhone).empty());
  std::vector<Pair> pairs = FindPairs(p1_.handle());
  std::set<std::pair<std::string, int>> planted = Set(pairs);
  for (const auto& p : before) planted.erase(p);
  std::set<std::pair<std::string, int>> expected = {{a + Key(901), kSameEmail},
                                                    {b + Key(902), kSameNameAndCompany}};
  // 903 has the phone of c's company: it pairs with every contact of that phone.
  const std::string phone = KeysOf(Read(c), kEmail, kEmailWidth).phone;
  // Other demo contacts can have the same phone as c, so the expected pairs are worked out with
  // the finder's own keys; c itself is among them.
  for (const std::string& number : numbers_) {
    if (KeysOf(Read(number), kEmail, kEmailWidth).phone == phone)
      expected.insert({number + Key(903), kSamePhone});
  }
  EXPECT_EQ(planted, expected);
  // The set comparison ignored order; here the reasons, taken as numbers, must never rise along
  // the list.
  for (std::size_t i = 1; i < pairs.size(); ++i) EXPECT_GE(pairs[i - 1].reasons, pairs[i].reasons);
  EXPECT_EQ(ReasonText(kSameEmail | kSamePhone), "same e-mail, same phone");
}

TEST_F(DedupeTest, AMergeMovesActivitiesRecordsBothHistoriesAndCanBeTakenBack) {
  // The copy is planted while the kept contact is still unchanged. Then the kept one's salutation
  // is blanked, leaving a gap that the merge has to fill from the other.
  const std::string keep = numbers_[2], other = Key(904);
  Plant(keep, other, [](std::vector<Byte>& r) {
    layout::PutText(r, records::contact::kSalutation, "Dear Pat");
  });
  std::vector<Byte> kept = Read(keep);
  layout::PutText(kept, records::contact::kSalutation, "");
  ASSERT_EQ(store::WriteRecord(p1_.handle(), keep, kept), 0);
  // Two activities of the other, one on a date and sequence the kept one has too.
  std::vector<std::string> keys;
  std::vector<Byte> activity(records::kActivityStoredMax);
  // No activity has the bare contact number as its whole key, so Start reports 4, yet the next
  // read goes on from there to the contact's first activity. The test needs the kept contact to
  // have at least one.
  ASSERT_EQ(store::Start(p4_.handle(), 0, keep), 4);
  ASSERT_EQ(store::ReadNext(p4_.handle(), activity), 0);
  ASSERT_EQ(layout::GetRaw(activity, records::activity::kContactNumber), keep);
  activity.resize(DecodeFixed16(activity));
  // The empty date leaves the copied one alone, so that activity differs from the kept contact's
  // in the number only and would collide with it once moved; the second gets a date of its own.
  for (const char* date : {"", "20260101"}) {
    std::vector<Byte> a = activity;
    layout::PutText(a, records::activity::kContactNumber, other);
    if (*date) layout::PutText(a, records::activity::kActivityDate, date);
    // The key is the 19 bytes behind the two-byte length. It is cut out after the number and date
    // are changed, so that key and record agree.
    const std::string key(a.begin() + 2, a.begin() + 21);
    ASSERT_EQ(store::InsertRecord(p4_.handle(), key, a), 0);
  }
  const std::vector<Byte> other_before = Read(other);
  long activities_of_keep = 0;
  std::vector<Byte> buffer(records::kActivityStoredMax);
  (void)store::Start(p4_.handle(), 0, keep);
  // The status is checked first, so the buffer is looked at only after a successful read; the walk
  // ends at the first activity of another contact.
  while (store::ReadNext(p4_.handle(), buffer) == 0 &&
         layout::GetRaw(buffer, records::activity::kContactNumber) == keep) {
    ++activities_of_keep;
  }

  ASSERT_EQ(Merge({.p1 = p1_.handle(), .p4 = p4_.handle()}, keep, other), MergeResult::kMerged);
  // Nine characters take in the blank after "Dear Pat", which shows that the text ends there.
  EXPECT_EQ(layout::GetText(Read(keep), records::contact::kSalutation).substr(0, 9), "Dear Pat ");
  EXPECT_EQ(store::ReadRecord(p1_.handle(), other, {}), store::kKeyNotFound);
  long after = 0;
  (void)store::Start(p4_.handle(), 0, keep);
  while (store::ReadNext(p4_.handle(), buffer) == 0 &&
         layout::GetRaw(buffer, records::activity::kContactNumber) == keep) {
    ++after;
  }
  // Both moved activities must be counted: had the colliding one been dropped or written over its
  // twin, the count would rise by one only.
  EXPECT_EQ(after, activities_of_keep + 2);
  // Nothing may be left under the other's number: the next read either meets the end of the file
  // or another contact's activity.
  EXPECT_EQ(store::Start(p4_.handle(), 0, other), 4);
  const store::Status next = store::ReadNext(p4_.handle(), buffer);
  EXPECT_TRUE(next == store::kEndOfFile ||
              layout::GetRaw(buffer, records::activity::kContactNumber) != other);

  history::HistoryFile file;
  // Gives each change as field=old value without trailing blanks. For an all-blank value
  // find_last_not_of returns npos, and npos + 1 wraps to 0, so a salutation that was blank shows
  // as "Salutation=". Leading blanks stay, as contact numbers need them.
  const auto fields_of = [&](const std::string& number) {
    std::set<std::string> names;
    for (const history::Change& c : history::ReadChanges(file, history::kContactKind, number))
      names.insert(c.field + "=" + c.before.substr(0, c.before.find_last_not_of(' ') + 1));
    return names;
  };
  const std::set<std::string> keep_history = fields_of(keep);
  EXPECT_TRUE(keep_history.count("Merged from=" + other)) << ::testing::PrintToString(keep_history);
  EXPECT_TRUE(keep_history.count("Salutation=")) << ::testing::PrintToString(keep_history);
  // In the history of the contact merged away, the old value is its own number, not that of the
  // contact kept.
  EXPECT_TRUE(fields_of(other).count("Merged into=" + other));

  std::vector<trash::Entry> entries;
  ASSERT_TRUE(trash::List(&entries));
  ASSERT_EQ(entries.size(), 1u);
  // The activities now belong to the kept contact, so the trash entry carries none.
  EXPECT_EQ(entries[0].activities, 0);
  std::string restored;
  ASSERT_EQ(trash::Restore({.p1 = p1_.handle(), .p4 = p4_.handle()}, entries[0].number, &restored),
            trash::RestoreResult::kRestored);
  // The whole record is compared, length and all, with the copy taken just before the merge.
  EXPECT_EQ(Read(other), other_before);
}

}  // namespace
}  // namespace ov::dedupe
