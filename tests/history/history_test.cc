// The change history over the demo database, through the recorder the contact and company
// screens save with.

#include "history/history.h"

#include <gtest/gtest.h>

#include "history/history_record.h"
#include "selection/selection_fixture.h"

namespace ov::history {
namespace {

class HistoryTest : public selection::SelectionTest {
 protected:
  records::ContactRecord ReadContact(const std::string& number) {
    store::ScopedFile p1("SALES\\P1.DAT", store::kOpenReadOnly);
    records::ContactRecord contact{};
    EXPECT_EQ(store::ReadRecord(p1.handle(), number, contact), 0);
    return contact;
  }
  std::string FirstNumber() { return Contacts().at(0).number; }
};

// The name the dictionary gives the field at `offset`.
std::string NameAt(std::size_t offset) {
  records::DictionaryBlock dictionary{};
  EXPECT_TRUE(records::ReadFieldDictionary(records::kContactDictionaryFile, &dictionary));
  for (const FieldSpan& f : ComparedFields(dictionary, false)) {
    if (f.offset == offset) return f.name;
  }
  return "";
}

TEST_F(HistoryTest, ASaveRecordsEachChangedFieldAndOneCanBePutBack) {
  const std::string number = FirstNumber();
  const records::ContactRecord before = ReadContact(number);
  records::ContactRecord after = before;
  layout::PutText(after, records::contact::kFirstName, "Wilhelmina");
  layout::PutText(after, records::contact::kLastName, "Zed");
  layout::PutText(after, records::contact::kJobTitle, "Chief Tester");
  layout::PutText(after, records::contact::kLastChangeDate, "20270103");  // every save's

  TheSession().user_id = "ABC";
  Recorder recorder(kContactKind);
  recorder.Saved(before, after);
  std::vector<history::Change> changes = ReadChanges(recorder.file(), kContactKind, number);
  ASSERT_EQ(changes.size(), 3u);
  const layout::Field* const fields[] = {
      &records::contact::kFirstName, &records::contact::kLastName, &records::contact::kJobTitle};
  for (const layout::Field* f : fields) {
    const auto it = std::find_if(changes.begin(), changes.end(),
                                 [&](const history::Change& c) { return c.offset == f->offset; });
    ASSERT_NE(it, changes.end()) << f->name;
    EXPECT_EQ(it->field, NameAt(f->offset));
    EXPECT_FALSE(it->field.empty());
    EXPECT_EQ(it->user, "ABC");
    EXPECT_EQ(it->when.size(), 14u);
    EXPECT_EQ(it->save, 1);
    EXPECT_EQ(it->before, layout::GetRaw(before, *f));
    EXPECT_EQ(it->after, layout::GetRaw(after, *f));
  }

  // A later save comes first; putting back its field's old value is a save of its own.
  records::ContactRecord later = after;
  layout::PutText(later, records::contact::kJobTitle, "Retired");
  recorder.Saved(after, later);
  changes = ReadChanges(recorder.file(), kContactKind, number);
  ASSERT_EQ(changes.size(), 4u);
  EXPECT_EQ(changes[0].save, 2);
  EXPECT_EQ(changes[0].after.substr(0, 7), "Retired");
  const auto first_name = std::find_if(
      changes.begin(), changes.end(),
      [](const history::Change& c) { return c.offset == records::contact::kFirstName.offset; });
  ASSERT_NE(first_name, changes.end());
  records::ContactRecord restored = later;
  ASSERT_TRUE(PutBack(*first_name, restored));
  EXPECT_EQ(layout::GetRaw(restored, records::contact::kFirstName),
            layout::GetRaw(before, records::contact::kFirstName));
  EXPECT_EQ(layout::GetRaw(restored, records::contact::kJobTitle),
            "Retired" + std::string(23, ' '));
  recorder.Saved(later, restored);
  EXPECT_EQ(ReadChanges(recorder.file(), kContactKind, number).size(), 5u);
  // Another contact's history is its own.
  EXPECT_TRUE(ReadChanges(recorder.file(), kContactKind, Contacts().at(1).number).empty());
  EXPECT_TRUE(ReadChanges(recorder.file(), kCompanyKind, number).empty());
}

TEST_F(HistoryTest, OnlyTheLastSavesAreKeptOldestDroppedFirst) {
  const std::string number = FirstNumber();
  records::ContactRecord record = ReadContact(number);
  Recorder recorder(kContactKind);
  constexpr long kSaves = kMaxSaves + 5;
  for (long save = 1; save <= kSaves; ++save) {
    records::ContactRecord next = record;
    layout::PutText(next, records::contact::kSalutation, "Dear " + std::to_string(save));
    recorder.Saved(record, next);
    record = next;
  }
  const std::vector<history::Change> changes = ReadChanges(recorder.file(), kContactKind, number);
  ASSERT_EQ(changes.size(), static_cast<std::size_t>(kMaxSaves));
  EXPECT_EQ(changes.front().save, kSaves);
  EXPECT_EQ(changes.back().save, kSaves - kMaxSaves + 1);
  // A save that changes nothing compared records nothing.
  recorder.Saved(record, record);
  EXPECT_EQ(ReadChanges(recorder.file(), kContactKind, number).size(),
            static_cast<std::size_t>(kMaxSaves));
}

}  // namespace
}  // namespace ov::history
