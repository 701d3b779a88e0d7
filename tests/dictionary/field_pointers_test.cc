// A dictionary loaded for use, and the field pointer table over a record and an activity.

#include "dictionary/field_pointers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictionary/field_names.h"
#include "dictionary_fixture.h"
#include "records/activity_record.h"
#include "ui/text.h"

namespace ov::dictionary {
namespace {

using records::kCompanyDictionaryFile;
using records::kCompanyDictionaryKey;
using records::kContactDictionaryFile;
using records::kContactDictionaryKey;

class LoadedDictionaryTest : public DictionaryTest {};

TEST_F(LoadedDictionaryTest, NoEntriesLoadAsTwentyOneSlots) {
  MakeDictionary(kContactDictionaryFile, kContactDictionaryKey, {});
  MakeDictionary(kCompanyDictionaryFile, kCompanyDictionaryKey, {});
  records::DictionaryBlock contacts;
  records::DictionaryBlock companies;
  contacts.fill(0xEE);
  companies.fill(0xEE);
  ASSERT_TRUE(records::LoadDictionary(kContactDictionaryFile, &contacts));
  ASSERT_TRUE(records::LoadDictionary(kCompanyDictionaryFile, &companies));
  EXPECT_EQ(records::FieldCount(contacts), 21);
  EXPECT_EQ(records::FieldCount(companies), 21);
  const char* activity[] = {"Activity Date",  "Activity Code", "Follow-up Date",
                            "Follow-up Code", "Amount",        "Comment Lines",
                            "Account Rep",    "Completed On",  "Completed By"};
  for (int slot = 0; slot < records::kMaxFieldEntries; ++slot) {
    std::string name = records::EntryAt(contacts, slot).name;
    ui::TrimRight(name);
    EXPECT_EQ(name, records::IsActivityField(slot) ? activity[slot - 12] : "") << slot;
    EXPECT_EQ(records::EntryAt(companies, slot).name, "") << slot;
    EXPECT_EQ(records::EntryAt(companies, slot).type, 0) << slot;
  }
  // Nothing of what the buffers held before is left past the slots.
  EXPECT_EQ(contacts.back(), 0);
  EXPECT_EQ(companies.back(), 0);
}

TEST_F(LoadedDictionaryTest, PointerTableFindsOwnActivityAndNoMergeFields) {
  MakeDictionary(kContactDictionaryFile, kContactDictionaryKey,
                 {{"Last Name", 0, 20, 0, 10},
                  {"Revenue", 8, 9, 2, 40},
                  {"Score", 6, 3, 0, 48},
                  {"Phone", 11, 10, 0, 50},
                  {"Visit", 13, 5, 0, 70},
                  {"Rating", 14, 3, 0, 74},
                  {"Past the end", 0, 10, 0, 95}});
  records::DictionaryBlock loaded{};
  ASSERT_TRUE(records::LoadDictionary(kContactDictionaryFile, &loaded));
  std::vector<Byte> record(100, ' ');
  records::ActivityWorkingForm activity{};
  const FieldPointers table = BuildFieldPointers(loaded, record, activity);
  ASSERT_EQ(table.size(), 28u);

  for (int n = 0; n <= kMergeFieldCount; ++n) EXPECT_TRUE(table[n].empty()) << n;
  // Field, offset in its buffer (record offset position + 2), width.
  struct Expected {
    int number;
    const Byte* base;
    std::size_t offset, width;
  } expected[] = {
      {12, activity.data(), 12, 8}, {13, activity.data(), 21, 3}, {14, activity.data(), 24, 8},
      {15, activity.data(), 32, 3}, {16, activity.data(), 35, 8}, {17, activity.data(), 67, 24},
      {18, activity.data(), 43, 3}, {19, activity.data(), 46, 8}, {20, activity.data(), 54, 3},
      {21, record.data(), 12, 20},  // as long as the entry
      {22, record.data(), 42, 8},   // a Dollar is a double
      {23, record.data(), 50, 2},   // an Integer is 16 bits
      {24, record.data(), 52, 20},  // a phone number takes 20 characters
      {25, record.data(), 72, 4},   // a time "HHMM"
      {26, record.data(), 76, 1},   // a Tiny Integer is one byte
  };
  for (const Expected& e : expected) {
    EXPECT_EQ(table[e.number].data(), e.base + e.offset) << e.number;
    EXPECT_EQ(table[e.number].size(), e.width) << e.number;
  }
  // 97 + 10 passes the 100-byte record: no pointer rather than one past its end.
  EXPECT_TRUE(table[27].empty());

  // Without an activity record the activity fields have no value.
  const FieldPointers alone = BuildFieldPointers(loaded, record, {});
  for (int n = 12; n <= 20; ++n) EXPECT_TRUE(alone[n].empty()) << n;
  EXPECT_EQ(alone[21].data(), record.data() + 12);
}

}  // namespace
}  // namespace ov::dictionary
