// The field dictionary read from DDB.SYS and DCB.SYS record files made here, and extended
// for tasks.

#include "records/field_dictionary.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/console/console.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"
#include "tools/ovsetup/installation.h"
#include "tools/ovsetup/message_catalogue.h"

namespace ov::records {
namespace {

using layout::Named;

class FieldDictionaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    const auto table = setup::UpperCollatingTable();
    ov::testing::WriteFile("UPPER.ALT", std::string(table.begin(), table.end()));
    (void)store::Initialise();
    TheSession().database_dir = "";
  }
  void TearDown() override { (void)store::CloseAll(); }

  // Makes `file` with a FieldDictionary of `count` entries named F0, F1, ... (only the
  // first `stored` of them written; entry k at position 10 * k).
  void MakeDictionary(const char* file, const char* key, int count, int stored) {
    DictionaryBlock block{};
    layout::PutWord(block, Named(kFieldDictionaryLayout, "length"), kDictionarySize);
    layout::PutText(block, Named(kFieldDictionaryLayout, "key"), key);
    layout::PutWord(block, Named(kFieldDictionaryLayout, "entry count"),
                    static_cast<std::uint16_t>(count));
    for (int k = 0; k < stored; ++k) {
      ByteSpan entry = layout::Bytes(ByteSpan(block), Named(kFieldDictionaryLayout, "entries"), k);
      layout::PutText(entry, Named(kFieldEntryLayout, "name"), "F" + std::to_string(k));
      layout::PutByte(entry, Named(kFieldEntryLayout, "type"), 1);
      layout::PutByte(entry, Named(kFieldEntryLayout, "length"), 10);
      layout::PutWord(entry, Named(kFieldEntryLayout, "position"), 10 * k);
    }
    ASSERT_EQ(store::CreateFile(file, 16, kDictionarySize, 18), 0);
    std::string path = file;
    store::Handle handle = 0;
    ASSERT_EQ(store::OpenFile(path, store::kOpenNormal, &handle), 0);
    ASSERT_EQ(store::WriteRecord(handle, key, block), 0);
    ASSERT_EQ(store::CloseFile(handle), 0);
  }

  // "name/type/length/decimals/position" of a slot.
  static std::string Slot(const DictionaryBlock& block, int slot) {
    const FieldEntry e = EntryAt(block, slot);
    return e.name + "/" + std::to_string(e.type) + "/" + std::to_string(e.length) + "/" +
           std::to_string(e.decimals) + "/" + std::to_string(e.position);
  }

  ov::testing::TempDir dir_;
};

TEST_F(FieldDictionaryTest, ContactDictionaryGetsTheActivityFieldsBeforeItsOwn) {
  MakeDictionary(kContactDictionaryFile, kContactDictionaryKey, 2, 2);
  DictionaryBlock block{};
  ASSERT_TRUE(LoadDictionary(kContactDictionaryFile, &block));
  EXPECT_EQ(FieldCount(block), 23);
  for (int slot = 0; slot < kFirstActivityField; ++slot) {
    EXPECT_EQ(Slot(block, slot), "/0/0/0/0") << slot;
  }
  const char* activity[] = {
      "Activity Date  /10/8/0/0", "Activity Code  /1/3/0/0",  "Follow-up Date /10/8/0/0",
      "Follow-up Code /1/3/0/0",  "Amount         /8/8/2/0",  "Comment Lines  /0/78/0/0",
      "Account Rep    /1/3/0/0",  "Completed On   /10/8/0/0", "Completed By   /1/3/0/0",
  };
  for (int i = 0; i < 9; ++i) EXPECT_EQ(Slot(block, 12 + i), activity[i]);
  EXPECT_EQ(Slot(block, 21), "F0             /1/10/0/0");
  EXPECT_EQ(Slot(block, 22), "F1             /1/10/0/10");
  EXPECT_EQ(Slot(block, 23), "/0/0/0/0");
}

TEST_F(FieldDictionaryTest, CompanyDictionaryHasNoActivityFields) {
  MakeDictionary(kCompanyDictionaryFile, kCompanyDictionaryKey, 1, 1);
  DictionaryBlock block{};
  ASSERT_TRUE(LoadDictionary(kCompanyDictionaryFile, &block));
  EXPECT_EQ(FieldCount(block), 22);
  for (int slot = 0; slot < kFirstOwnField; ++slot) EXPECT_EQ(Slot(block, slot), "/0/0/0/0");
  EXPECT_EQ(Slot(block, 21), "F0             /1/10/0/0");
}

TEST_F(FieldDictionaryTest, EntryCounts) {
  struct Case {
    int count;
    bool loads;
    int loaded_count;
  } cases[] = {
      {0, true, 21},    {179, true, 200},
      {190, true, 200},  // the entries past slot 199 are dropped, nothing is overrun
      {200, true, 200}, {201, false, 0},
      {-1, false, 0},
  };
  for (const Case& c : cases) {
    MakeDictionary(kContactDictionaryFile, kContactDictionaryKey, c.count,
                   std::clamp(c.count, 0, kMaxFieldEntries));
    DictionaryBlock block;
    block.fill(0xEE);
    ASSERT_EQ(ReadFieldDictionary(kContactDictionaryFile, &block), c.loads) << c.count;
    if (!c.loads) {
      EXPECT_EQ(block[100], 0xEE) << c.count;  // untouched
      continue;
    }
    ExtendDictionary(block, true);
    EXPECT_EQ(FieldCount(block), c.loaded_count) << c.count;
    if (c.count >= 179) {
      EXPECT_EQ(EntryAt(block, 199).name, "F178           ") << c.count;
    }
  }
}

TEST_F(FieldDictionaryTest, UnreadableDictionaryShowsMessage193AndLeavesTheBlock) {
  ASSERT_EQ(setup::CompileMessages(OV_SOURCE_DIR "/data/messages.txt", "."), "");
  console::Video() = console::CellGrid();
  DictionaryBlock block;
  block.fill(7);
  EXPECT_FALSE(LoadDictionary(kContactDictionaryFile, &block));  // no DDB.SYS
  EXPECT_EQ(block[0], 7);
  EXPECT_NE(console::Video().Text().find("The data dictionary cannot be read"), std::string::npos);
}

}  // namespace
}  // namespace ov::records
