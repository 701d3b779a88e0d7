#include "messages/messages.h"

#include <gtest/gtest.h>

#include <string>

#include "messages_fixture.h"
#include "ui/function_key_bar.h"

namespace ov::ui {
namespace {

TEST(FormatTextTest, ConversionsTakeTheirTypedArguments) {
  EXPECT_EQ(messages::FormatText("Record %s is in use", {"0000000042"}),
            "Record 0000000042 is in use");
  EXPECT_EQ(messages::FormatText("%d digits, %d after", {7, 2}), "7 digits, 2 after");
  EXPECT_EQ(messages::FormatText("%10.10s|%-4s|%04d|%c|%ld", {"ab", "x", 5, 'Y', 123456789012L}),
            "        ab|x   |0005|Y|123456789012");
  EXPECT_EQ(messages::FormatText("%*.*s|%x|100%%", {5, 2, "abcdef", 255}), "   ab|ff|100%");
  EXPECT_EQ(messages::FormatText("No conversions", {1, "ignored"}), "No conversions");
  // A text ends at its first NUL, as a C string does.
  EXPECT_EQ(messages::FormatText("[%s]", {std::string_view("AB\0CD", 5)}), "[AB]");
}

TEST(FormatTextTest, AConversionThatDoesNotFitItsArgumentStaysAsWritten) {
  EXPECT_EQ(messages::FormatText("%d apples", {"three"}), "%d apples");
  EXPECT_EQ(messages::FormatText("%s is %d", {1, 2}), "%s is 2");
  EXPECT_EQ(messages::FormatText("%s and %s", {"one"}), "one and %s");
  EXPECT_EQ(messages::FormatText("%n%p%f", {1, 2, 3}), "%n%p%f");
  EXPECT_EQ(messages::FormatText("50%", {}), "50%");
  // Widths no message can show are refused rather than allocated.
  EXPECT_EQ(messages::FormatText("[%999999999d]", {1}), "[%999999999d]");
  EXPECT_EQ(messages::FormatText("[%*d]", {1 << 30, 1}), "[%*d]");
  // Argument positions are not taken: messages give their arguments in order.
  EXPECT_EQ(messages::FormatText("%2$s %1$s", {"a", "b"}), "%2$s %1$s");
}

TEST(FormatTextTest, CutsTheResultTo132Characters) {
  EXPECT_EQ(messages::FormatText("%s!", {std::string(200, 'x')}), std::string(132, 'x'));
}

class MessageFileTest : public MessagesTest {};

TEST_F(MessageFileTest, ReadsTheRecordOfTheFourDigitNumberAndFormatsIt) {
  WriteMessages({{5, "five"},
                 {50, "fifty"},
                 {500, "five hundred"},
                 {44, "There is no printer definition %s"},
                 {34, "%d digits, %d decimals"}});
  EXPECT_EQ(messages::FormatMessage(5), "five");
  EXPECT_EQ(messages::FormatMessage(500), "five hundred");
  EXPECT_EQ(messages::FormatMessage(44, {"LASER1"}), "There is no printer definition LASER1");
  EXPECT_EQ(messages::FormatMessage(34, {7, 2}), "7 digits, 2 decimals");
  EXPECT_EQ(messages::FormatMessage(34, {"7", "2"}), "%d digits, %d decimals");
}

TEST_F(MessageFileTest, ANumberWithoutARecordIsMissing) {
  WriteMessages({{5, "five"}, {1234, "twelve thirty-four"}});
  EXPECT_EQ(messages::FormatMessage(6), "Message 0006 is missing");
  // More than four digits would be cut to the key of another message.
  EXPECT_EQ(messages::FormatMessage(12345), "Message 12345 is missing");
  EXPECT_EQ(messages::FormatMessage(-5), "Message -5 is missing");
}

TEST_F(MessageFileTest, TextsAreKeptWhileTheFileStaysOpenAndReadAgainAfterItCloses) {
  WriteMessages({{5, "five"}});
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(messages::FormatMessage(5), "five");
    EXPECT_EQ(messages::FormatMessage(6), "Message 0006 is missing");
  }
  ASSERT_EQ(store::CloseAll(), 0);
  std::filesystem::remove("MESSAGES.SYS");
  WriteMessages({{5, "cinq"}, {6, "six"}});
  ASSERT_EQ(store::Initialise(), 0);
  EXPECT_EQ(messages::FormatMessage(5), "cinq");
  EXPECT_EQ(messages::FormatMessage(6), "six");
  ASSERT_EQ(store::CloseAll(), 0);
  std::filesystem::remove("MESSAGES.SYS");
  ASSERT_EQ(store::Initialise(), 0);
  EXPECT_EQ(messages::FormatMessage(5), "Unable to open the message file - File Error: 12");
}

TEST_F(MessageFileTest, WithoutAMessageFileEveryMessageNamesTheOpenStatus) {
  EXPECT_EQ(messages::FormatMessage(17), "Unable to open the message file - File Error: 12");
  TypedKeys keys({'y'});
  SetKeySource(&keys);
  EXPECT_EQ(messages::Ask(17), 'y');
  EXPECT_EQ(keys.Row(0, 22, 2, 49), "Unable to open the message file - File Error: 12");
}

TEST_F(MessageFileTest, ShowMessageAtWritesInTheForegroundAndReturnsTheLength) {
  WriteMessages({{3, "Database:"}});
  EXPECT_EQ(messages::ShowMessageAt(2, 2, kNormal, 3), 9);
  EXPECT_EQ(Text(2, 2, 10), "Database:");
  EXPECT_EQ(Attributes(2, 1, 11), ".nnnnnnnnn.");
}

TEST_F(MessageFileTest, AskShowsTheQuestionOverTheKeyBarAndPutsTheBarBack) {
  WriteMessages(
      {{0, "Press a key:"}, {17, "Leave the program? Press Y to leave, any other key to go on"}});
  LoadScreen({"Help", "Delete", "", "", "", "", "List", "", "More Keys", "Save"},
             "\x1b\x01\x04Name");
  ShowFunctionKeyBar();
  const std::string bar22 = Text(22), bar23 = Text(23);
  TypedKeys keys({'y'});
  SetKeySource(&keys);

  EXPECT_EQ(messages::Ask(17), 'y');

  ASSERT_EQ(keys.moments().size(), 1u);
  EXPECT_EQ(keys.Row(0, 22),
            "  Leave the program? Press Y to leave, any other key to go on" + std::string(19, ' '));
  EXPECT_EQ(keys.Row(0, 23), "  Press a key:" + std::string(66, ' '));
  EXPECT_EQ(keys.moments()[0].cursor_row, 23);
  EXPECT_EQ(keys.moments()[0].cursor_column, 14);
  EXPECT_EQ(Text(22), bar22);
  EXPECT_EQ(Text(23), bar23);
}

}  // namespace
}  // namespace ov::ui
