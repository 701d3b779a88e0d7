// Activities: the working form packed into the stored form and expanded again, through the
// record file too.

#include "records/activity_record.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "records_fixture.h"

namespace ov::records {
namespace {

ActivityWorkingForm FullActivity() {
  ActivityWorkingForm working = EmptyActivity();
  ByteSpan bytes(working);
  layout::PutText(bytes, activity::kContactNumber, "       123");
  layout::PutDate(bytes, activity::kActivityDate, 2024, 2, 29);
  layout::PutByte(bytes, activity::kSequence, 'B');
  layout::PutText(bytes, activity::kActivityCode, "CAL");
  layout::PutText(bytes, activity::kFollowUpDate, "");
  layout::PutText(bytes, activity::kFollowUpCode, "FU");
  layout::PutDouble(bytes, activity::kAmount, -1234.56);
  layout::PutText(bytes, activity::kAccountRep, "JS");
  layout::PutDate(bytes, activity::kCompletedOn, 2024, 12, 1);
  layout::PutText(bytes, activity::kCompletedBy, "ABC");
  layout::PutText(bytes, activity::kCompanyNumber, "CO       9");
  for (int line = 0; line < kCommentLines; ++line) {
    std::string text(kCommentWidth, static_cast<char>('A' + line % 26));
    text[0] = ' ';  // leading blanks stay
    PutCommentLine(working, line, text);
  }
  return working;
}

// Bytes 2 on: what a round trip must keep (the envelope holds the stored length).
std::string Content(const ActivityWorkingForm& working) {
  return std::string(working.begin() + 2, working.end());
}

TEST(ActivityFormTest, AllEmptyCommentsAreSixtyNulsRoundedTo128) {
  ActivityWorkingForm working = EmptyActivity();
  layout::PutText(working, activity::kContactNumber, "         1");
  ActivityStoredForm stored;
  ASSERT_EQ(ToStoredForm(working, {}, stored), 128u);
  EXPECT_EQ(DecodeFixed16(stored), 128);
  EXPECT_EQ(std::string(stored.begin() + 2, stored.begin() + 12), "         1");
  EXPECT_EQ(std::string(stored.begin() + 67, stored.begin() + 128), std::string(61, '\0'));

  const ActivityWorkingForm back = FromStoredForm(ConstByteSpan(stored).first(128));
  for (int line = 0; line < kCommentLines; ++line) {
    EXPECT_EQ(CommentLine(back, line), std::string(kCommentWidth, ' ')) << line;
    EXPECT_EQ(layout::Bytes(ConstByteSpan(back), activity::kCommentLines, line)[kCommentWidth], 0)
        << line;
  }
  EXPECT_EQ(Content(back), Content(working));
}

TEST(ActivityFormTest, ControlCharactersBecomeBlanksAndTrailingBlanksGo) {
  ActivityWorkingForm working = EmptyActivity();
  PutCommentLine(working, 0, "a\tb");
  PutCommentLine(working, 1, "ends in a tab\t");
  PutCommentLine(working, 2, "  two\x01\x1f");
  ActivityStoredForm stored;
  ToStoredForm(working, {}, stored);
  EXPECT_EQ(std::string(stored.begin() + 67, stored.begin() + 67 + 25),
            std::string("a b\0ends in a tab\0  two\0\0", 25));
  const ActivityWorkingForm back = FromStoredForm(stored);
  EXPECT_EQ(CommentLine(back, 0), "a b" + std::string(75, ' '));
}

TEST(ActivityFormTest, AFullRecordRoundTripsThroughTheFile) {
  const ActivityWorkingForm working = FullActivity();
  ActivityStoredForm stored;
  ASSERT_EQ(ToStoredForm(working, {67, kActivityWorkingSize}, stored), kActivityWorkingSize);

  const ActivityWorkingForm back = FromStoredForm(stored);
  EXPECT_EQ(Content(back), Content(working));
  EXPECT_DOUBLE_EQ(layout::GetDouble(back, activity::kAmount), -1234.56);
  EXPECT_EQ(layout::GetText(back, activity::kActivityDate), "20240229");
}

class ActivityFileTest : public store::StoreTest {};

TEST_F(ActivityFileTest, StoredFormsAreWhatTheFileHolds) {
  const store::Handle activities = CreateAndOpen("P4.DAT", kActivityWorkingSize, 128);
  ActivityWorkingForm working = FullActivity();
  PutCommentLine(working, 59, "last line");
  ActivityStoredForm stored;
  const std::size_t length = ToStoredForm(working, {128, kActivityWorkingSize}, stored);
  const std::string key(stored.begin() + 2, stored.begin() + 12);
  ASSERT_EQ(store::WriteRecord(activities, key, ConstByteSpan(stored).first(length)), 0);

  ActivityStoredForm read{};
  ASSERT_EQ(store::ReadRecord(activities, key, read), 0);
  EXPECT_EQ(DecodeFixed16(read), length);
  EXPECT_EQ(Content(FromStoredForm(read)), Content(working));
}

TEST(ActivityFormTest, LengthIsRoundedThenRaisedToTheMinimumAndLoweredToTheMaximum) {
  struct Case {
    std::size_t text;  // characters on line 0
    ActivityFileLengths lengths;
    std::size_t expected;
  } cases[] = {
      {0, {0, kActivityStoredMax}, 128},   // 127 packed
      {1, {0, kActivityStoredMax}, 128},   // 128 packed
      {2, {0, kActivityStoredMax}, 192},   // 129 packed
      {0, {64, kActivityStoredMax}, 128},  // the minimum is below
      {0, {300, kActivityStoredMax}, 300}, {2, {0, 150}, 150},
      {78, {0, kActivityStoredMax}, 256},  // 205 packed
  };
  for (const Case& c : cases) {
    ActivityWorkingForm working = EmptyActivity();
    PutCommentLine(working, 0, std::string(c.text, 'x'));
    ActivityStoredForm stored;
    EXPECT_EQ(ToStoredForm(working, c.lengths, stored), c.expected) << c.text;
    EXPECT_EQ(DecodeFixed16(stored), c.expected);
    // What lies after the packed lines is zero.
    EXPECT_EQ(std::count(stored.begin() + 127 + c.text, stored.end(), 0),
              static_cast<long>(stored.size() - 127 - c.text));
  }
  ActivityStoredForm stored;
  EXPECT_EQ(ToStoredForm(FullActivity(), {}, stored), kActivityStoredMax);
}

TEST(ActivityFormTest, ADamagedStoredRecordIsReadNoFurtherThanItsEnd) {
  ActivityStoredForm stored{};
  std::fill(stored.begin(), stored.end(), 'x');
  EncodeFixed16(ByteSpan(stored), 100);  // no NUL within its 100 bytes
  ActivityWorkingForm back = FromStoredForm(stored);
  EXPECT_EQ(CommentLine(back, 0), std::string(33, 'x') + std::string(45, ' '));
  EXPECT_EQ(CommentLine(back, 1), std::string(78, ' '));

  EncodeFixed16(ByteSpan(stored), 4000);  // longer than the bytes given
  back = FromStoredForm(ConstByteSpan(stored).first(70));
  EXPECT_EQ(CommentLine(back, 0), "xxx" + std::string(75, ' '));

  EncodeFixed16(ByteSpan(stored), 40);  // shorter than the fixed part
  back = FromStoredForm(stored);
  EXPECT_EQ(back[39], 'x');
  EXPECT_EQ(back[40], 0);
  EXPECT_EQ(CommentLine(back, 0), std::string(78, ' '));
}

}  // namespace
}  // namespace ov::records
