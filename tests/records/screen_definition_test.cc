// Screen definitions loaded from VOLUME.SYS into the current screen block, and the phone
// field types that follow the contact's country.

#include "records/screen_definition.h"

#include <gtest/gtest.h>

#include <vector>

#include "messages/messages_fixture.h"
#include "ui/field_entry_layout.h"
#include "ui/screen_block.h"

namespace ov::records {
namespace {

using ui::TestField;

class ScreenDefinitionTest : public ui::MessagesTest {
 protected:
  void SetUp() override {
    MessagesTest::SetUp();
    std::string path = "VOLUME.SYS";
    ASSERT_EQ(store::CreateFile(path, 12, kScreenDefinitionSize, 14), 0);
    ASSERT_EQ(store::OpenFile(path, store::kOpenNormal, &volume_), 0);
    WriteMessages({{9999, "%s"}, {0, "Press a key"}});
  }

  // Writes a screen definition with these fields under `key`; returns its record.
  std::vector<Byte> WriteScreen(const std::string& key, const std::vector<TestField>& fields) {
    LoadScreen({"Help", "", "", "", "", "", "", "", "", "Save"}, "\x1b\x01\x01Painted", fields);
    ConstByteSpan block(*TheSession().screen_block);
    const std::size_t block_length = DecodeFixed16(block);
    std::vector<Byte> record(block_length + 12, 0);
    EncodeFixed16(ByteSpan(record), static_cast<std::uint16_t>(record.size()));
    PutText(ByteSpan(record).subspan(2, 12), key);
    PutText(ByteSpan(record).subspan(14, 6), "MAIN");
    std::copy(block.begin() + 8, block.begin() + block_length, record.begin() + 20);
    EXPECT_EQ(store::WriteRecord(volume_, key, record), 0);
    TheSession().screen_block.reset();
    return record;
  }

  // The types of the current block's field entries.
  static std::vector<int> Types() {
    std::vector<int> types;
    for (ConstByteSpan entry : ui::FieldEntries(ui::CurrentScreenBlock())) {
      types.push_back(layout::GetByte(entry, ui::EntryField("type")));
    }
    return types;
  }

  store::Handle volume_ = 0;
};

TEST_F(ScreenDefinitionTest, TheBlockIsTheRecordWithoutItsKey) {
  const std::vector<Byte> record =
      WriteScreen("34     SALES", {{5, 1, 1, 10, 10}, {6, 1, 11, 20, 20}});
  // A block left from an earlier, longer screen.
  TheSession().screen_block = std::make_unique<std::array<Byte, kScreenBlockSize>>();
  TheSession().screen_block->fill(0x55);

  EXPECT_EQ(LoadScreenDefinition(volume_, "34     SALES", "US"), 0);
  ConstByteSpan block = ui::CurrentScreenBlock();
  ASSERT_EQ(block.size(), kScreenBlockSize);
  EXPECT_EQ(DecodeFixed16(block), record.size() - 12);
  EXPECT_TRUE(std::equal(record.begin() + 14, record.end(), block.begin() + 2));
  EXPECT_EQ(std::count(block.begin() + (record.size() - 12), block.end(), 0),
            static_cast<long>(kScreenBlockSize - (record.size() - 12)));
  EXPECT_EQ(GetText(block.subspan(ui::kScreenId, 6)), "MAIN  ");
  EXPECT_EQ(ui::KeyLabel(block, 9), "Save        ");
  EXPECT_EQ(Types(), (std::vector<int>{1, 11}));
}

TEST_F(ScreenDefinitionTest, AFailedReadIsShownAndLeavesNoScreen) {
  WriteScreen("34     SALES", {{5, 1, 1, 10, 10}});
  ASSERT_EQ(LoadScreenDefinition(volume_, "34     SALES", ""), 0);
  ui::TypedKeys keys({' '});
  ui::SetKeySource(&keys);
  EXPECT_EQ(LoadScreenDefinition(volume_, "03     SALES", ""), 4);
  ASSERT_EQ(keys.moments().size(), 1u);
  EXPECT_EQ(keys.Row(0, 22, 2, 21), "FE: 4 <03     SALES>");
  EXPECT_TRUE(ui::CurrentScreenBlock().empty());
  EXPECT_EQ(DecodeFixed16(*TheSession().screen_block), 0);
}

TEST_F(ScreenDefinitionTest, PhoneFieldsFollowTheCountry) {
  WriteScreen("34     SALES", {{5, 1, 11, 20, 20}, {6, 1, 12, 20, 20}, {7, 1, 1, 5, 5}});
  struct Case {
    const char* country;
    std::vector<int> types;
  } at_load[] = {
      {"US", {11, 12, 1}}, {"CN", {11, 12, 1}}, {"  ", {11, 12, 1}},
      {"", {11, 12, 1}},   {"DE", {12, 12, 1}}, {"us", {12, 12, 1}},
  };
  for (const Case& c : at_load) {
    ASSERT_EQ(LoadScreenDefinition(volume_, "34     SALES", c.country), 0);
    EXPECT_EQ(Types(), c.types) << "[" << c.country << "]";
  }

  ASSERT_EQ(LoadScreenDefinition(volume_, "34     SALES", "US"), 0);
  const Case on_change[] = {
      {"FR", {92, 12, 1}}, {"DE", {92, 12, 1}}, {"US", {11, 12, 1}},
      {"  ", {11, 12, 1}}, {"GB", {92, 12, 1}}, {"CN", {11, 12, 1}},
  };
  for (const Case& c : on_change) {
    AdjustPhoneFieldsToCountry(c.country);
    EXPECT_EQ(Types(), c.types) << "[" << c.country << "]";
  }
  TheSession().screen_block.reset();
  AdjustPhoneFieldsToCountry("FR");  // no screen: nothing to do
}

}  // namespace
}  // namespace ov::records
