#include "ui/screen_block.h"

#include <gtest/gtest.h>

#include "screen_fixture.h"

namespace ov::ui {
namespace {

using ScreenBlockTest = ScreenTest;

TEST_F(ScreenBlockTest, CurrentBlockAndKeyLabels) {
  EXPECT_TRUE(CurrentScreenBlock().empty());
  LoadScreen({"Help", "", "", "", "", "", "", "", "", "Save and Quit"}, "\x1b\x00\x00");
  ASSERT_EQ(CurrentScreenBlock().size(), kScreenBlockSize);
  EXPECT_EQ(KeyLabel(CurrentScreenBlock(), 0), "Help        ");
  EXPECT_EQ(KeyLabel(CurrentScreenBlock(), 9), "Save and Qui");
  EncodeFixed16(*TheSession().screen_block, 0);
  EXPECT_TRUE(CurrentScreenBlock().empty());
}

TEST_F(ScreenBlockTest, FieldEntriesStopAtTheFirstBadEntry) {
  LoadScreen({}, "\x1b\x01\x01Painted", {{5, 1, 0, 1, 1}, {6, 2, 0, 1, 1}, {7, 3, 0, 1, 1}});
  ByteSpan block = CurrentScreenBlock();
  const std::size_t second =
      kScreenPaintedText + DecodeFixed16(block.subspan(kScreenFieldsOffset)) + kEntryFixedSize;

  struct Case {
    const char* what;
    std::size_t at;  // offset in the block of the word to change
    std::uint16_t value;
    std::vector<int> rows;  // rows of the entries listed
  };
  const Case cases[] = {
      {"intact", 0, 0, {5, 6, 7}},
      {"zero length", second, 0, {5}},
      {"shorter than the fixed part", second, kEntryFixedSize - 1, {5}},
      {"past the field area", second, 2 * kEntryFixedSize + 1, {5}},
      {"field area cut short", kScreenFieldsBytes, 2 * kEntryFixedSize + 10, {5, 6}},
      {"field area past the block", kScreenFieldsBytes, 60000, {5, 6, 7}},
      {"field start past the block", kScreenFieldsOffset, 60000, {}},
  };
  const std::vector<Byte> original(block.begin(), block.end());
  for (const Case& c : cases) {
    std::copy(original.begin(), original.end(), block.begin());
    if (c.at != 0) EncodeFixed16(block.subspan(c.at), c.value);
    std::vector<int> rows;
    for (ConstByteSpan entry : FieldEntries(ConstByteSpan(block)))
      rows.push_back(layout::GetByte(entry, EntryField("row")));
    EXPECT_EQ(rows, c.rows) << c.what;
  }
  // The mutable view lists the same entries.
  std::copy(original.begin(), original.end(), block.begin());
  std::vector<ByteSpan> entries = FieldEntries(block);
  ASSERT_EQ(entries.size(), 3u);
  layout::PutByte(entries[1], EntryField("row"), 9);
  EXPECT_EQ(layout::GetByte(FieldEntries(ConstByteSpan(block))[1], EntryField("row")), 9);
}

}  // namespace
}  // namespace ov::ui
