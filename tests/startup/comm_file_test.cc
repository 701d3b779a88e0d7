#include "startup/comm_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "macros/macros.h"
#include "ui/keyboard.h"

namespace ov::startup {
namespace {

using console::KeyCode;

std::vector<Byte> Pattern() {
  std::vector<Byte> image(kCommFileSize);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<Byte>(i * 7 + 3);
  return image;
}

void PutKeys(std::vector<Byte>& image, const std::vector<KeyCode>& keys) {
  std::fill(image.begin() + kCommPendingKeys, image.end(), 0);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EncodeFixed16(Field(ByteSpan(image), kCommPendingKeys + 2 * i, 2), keys[i]);
  }
}

bool InWrittenBackRange(std::size_t offset) {
  for (const WrittenBackRange& r : kWrittenBackRanges) {
    if (offset >= r.offset && offset < r.offset + r.width) return true;
  }
  return offset >= kCommPendingKeys;
}

TEST(CommFileTest, DecodesTextsWordsAndRecords) {
  std::vector<Byte> image(kCommFileSize, 0);
  ByteSpan b(image);
  PutText(Field(b, kCommDatabaseName, 10), "SALES");
  PutText(Field(b, kCommOrganisationName, 30), "Acme\t");
  PutText(Field(b, kCommDatabaseDir, 66), "C:\\DATA\\SALES");
  PutText(Field(b, kCommTaskKey, 10), "DAILY12345EXTRA");
  PutText(Field(b, kCommLoadedFormId, 6), "FORM1X");
  image[kCommMultiContact] = 'Y';
  EncodeFixed16(Field(b, kCommAccessLevel, 2), static_cast<std::uint16_t>(-1));
  EncodeFixed16(Field(b, kCommHighlightColour, 2), 14);
  image[kCommDatabaseRecord + 14] = 2;
  image[kCommPrinterDefinition + 819] = 'P';

  Session s;
  DecodeCommFile(image, &s);
  EXPECT_EQ(s.database_name, "SALES     ");
  EXPECT_EQ(s.organisation_name, "Acme");  // trailing blanks and control codes go
  EXPECT_EQ(s.database_dir, "C:\\DATA\\SALES");
  EXPECT_EQ(s.task_key, "DAILY12345");
  EXPECT_EQ(s.loaded_form_id, "FORM1X");
  EXPECT_EQ(s.multi_contact, 'Y');
  EXPECT_EQ(s.access_level, -1);
  EXPECT_EQ(s.colours.highlight, 14);
  EXPECT_EQ(s.database_record[14], 2);
  EXPECT_EQ(s.printer_definition[819], 'P');

  // A NUL-padded name is formatted "%10.10s", as the VOLUME.SYS keys are.
  std::fill_n(image.begin() + kCommDatabaseName, 10, 0);
  PutText(Field(b, kCommDatabaseName, 3), "ABC");
  image[kCommDatabaseName + 3] = 0;
  DecodeCommFile(image, &s);
  EXPECT_EQ(s.database_name, "       ABC");
}

TEST(CommFileTest, EncodeThenDecodeGivesTheSettingsBack) {
  Session s;
  s.id_prefix = "AB";
  s.database_name = "SALES     ";
  s.organisation_name = "Demo";
  s.definitions_dir = "SALES\\DEFS";
  s.task_key = "DAILY";
  s.user_id = "JD";
  s.user_group = 'G';
  s.loaded_form_id = "LABELS";
  s.layout_digit = '2';
  s.owner_checks = 1;
  s.follow_up_rule = 7;
  s.colours = {7, 11, 15, 14, 1, 16};
  s.users = 3;
  s.access_level = 13;
  s.auto_numbering = 'Y';
  std::vector<Byte> image(kCommFileSize, 0xEE);
  EncodeCommFile(s, image);
  EXPECT_EQ(image[kCommLoadedFormId + 6], 0);
  EXPECT_EQ(image[kCommTaskKey + 10], 0);  // the task id is followed by zero bytes
  EXPECT_EQ(image[kCommTaskKey + 14], 0);
  EXPECT_EQ(image[kCommUserGroup + 1], 0xEE);  // bytes outside the fields stay

  Session back;
  DecodeCommFile(image, &back);
  EXPECT_EQ(back.id_prefix, "AB ");
  EXPECT_EQ(back.task_key, "DAILY     ");
  EXPECT_EQ(back.user_id, "JD ");
  EXPECT_EQ(back.definitions_dir, "SALES\\DEFS");
  EXPECT_EQ(back.loaded_form_id, "LABELS");
  EXPECT_EQ(back.layout_digit, '2');
  EXPECT_EQ(back.owner_checks, 1);
  EXPECT_EQ(back.follow_up_rule, 7);
  EXPECT_EQ(back.colours.label, 11);
  EXPECT_EQ(back.colours.window_attribute, 16);
  EXPECT_EQ(back.users, 3);
  EXPECT_EQ(back.access_level, 13);
  EXPECT_EQ(back.auto_numbering, 'Y');
}

TEST(CommFileTest, WriteBackChangesOnlyTheWrittenBackFields) {
  const std::vector<Byte> original = Pattern();
  Session s;
  DecodeCommFile(original, &s);
  s.loaded_form_id = "ABC";
  s.dialer = 1;
  s.colours.background = 4;
  s.com_port = 1;
  s.printer_definition.fill('p');
  // Settings a run does not write back are ignored even when they changed.
  s.user_id = "ZZZ";
  s.access_level = 99;

  std::vector<Byte> image = original;
  const std::vector<KeyCode> undelivered = {'x', console::kKeyF10};
  WriteBack(s, undelivered, image);

  for (std::size_t i = 0; i < kCommFileSize; ++i) {
    if (!InWrittenBackRange(i)) {
      ASSERT_EQ(image[i], original[i]) << "offset " << i;
    }
  }
  EXPECT_EQ(GetText(Field(ConstByteSpan(image), kCommLoadedFormId, 7)), "ABC   ");
  EXPECT_EQ(DecodeFixed16(Field(ConstByteSpan(image), kCommDialer, 2)), 1);
  EXPECT_EQ(DecodeFixed16(Field(ConstByteSpan(image), kCommBackgroundColour, 2)), 4);
  EXPECT_EQ(DecodeFixed16(Field(ConstByteSpan(image), kCommComPort, 2)), 1);
  EXPECT_EQ(image[kCommPrinterDefinition + 819], 'p');
  EXPECT_EQ(PendingKeys(image), undelivered);
  for (std::size_t i = kCommPendingKeys + 4; i < kCommFileSize; ++i) ASSERT_EQ(image[i], 0);
}

TEST(CommFileTest, PendingKeysEndAtTheFirstZeroAndAtMost511AreWritten) {
  std::vector<Byte> image(kCommFileSize, 0);
  PutKeys(image, {'a', 'b', 0, 'c'});
  EXPECT_EQ(PendingKeys(image), (std::vector<KeyCode>{'a', 'b'}));
  PutKeys(image, {});
  EXPECT_TRUE(PendingKeys(image).empty());

  // All 512 words of the field are keys when none is zero.
  std::fill(image.begin() + kCommPendingKeys, image.end(), 0x41);
  EXPECT_EQ(PendingKeys(image).size(), 512u);

  std::vector<KeyCode> many(600, 'k');
  EncodePendingKeys(many, image);
  EXPECT_EQ(PendingKeys(image).size(), kMaxPendingKeys);
  EXPECT_EQ(DecodeFixed16(Field(ConstByteSpan(image), kCommFileSize - 2, 2)), 0);
}

// What shutdown hands back comes from the playback: the keys not yet typed while it runs,
// nothing once it has typed them all.
TEST(CommFileTest, PendingKeysAreHandedBackOnlyWhilePlaybackRuns) {
  const std::vector<KeyCode> pending = {'a', 'b', 'c'};
  macros::StartPlayback(pending);
  EXPECT_EQ(ui::GetKey(), 'a');
  ASSERT_TRUE(macros::Playing());
  std::vector<Byte> image(kCommFileSize, 0x55);
  WriteBack(Session{}, macros::UndeliveredKeys(), image);
  EXPECT_EQ(PendingKeys(image), (std::vector<KeyCode>{'b', 'c'}));

  EXPECT_EQ(ui::GetKey(), 'b');
  EXPECT_EQ(ui::GetKey(), 'c');
  ASSERT_FALSE(macros::Playing());
  WriteBack(Session{}, macros::UndeliveredKeys(), image);
  for (std::size_t i = kCommPendingKeys; i < kCommFileSize; ++i) ASSERT_EQ(image[i], 0);
  macros::ReleaseMacros();
}

}  // namespace
}  // namespace ov::startup
