// EMAIL.SYS from its text form: the installed email.txt read and written back unchanged, the
// records where the e-mail form reads them, and bad lines named.

#include "tools/ovsetup/email_records.h"

#include <gtest/gtest.h>

#include "tools/ovsetup/catalogue_text.h"

namespace ov::setup {
namespace {

TEST(EmailRecordsTest, InstalledRecordsRoundTrip) {
  std::string text;
  ASSERT_TRUE(ReadTextFile(std::string(OV_SOURCE_DIR) + "/data/email.txt", &text));
  EmailRecords records;
  ASSERT_EQ(ParseEmailRecords(text, &records), "");
  EmailRecords again;
  ASSERT_EQ(ParseEmailRecords(EmailRecordsText(records), &again), "");
  EXPECT_EQ(again, records);

  // "U%7.7s" over a 7-character id field, and the form "********".
  ASSERT_TRUE(records.contains("UJSMITH "));
  ASSERT_TRUE(records.contains("UREPS   "));
  ASSERT_TRUE(records.contains("********"));
  const std::vector<Byte>& reps = records["UREPS   "];
  EXPECT_EQ(reps[78], 'Y');
  EXPECT_EQ(std::string(reps.begin() + 79, reps.begin() + 93), "JSMITH RKLINE ");
  const std::vector<Byte>& form = records["********"];
  EXPECT_EQ(DecodeFixed16(form), kEmailFormSize);
  EXPECT_EQ(std::string(form.begin() + 10, form.begin() + 17), "REPS   ");
}

TEST(EmailRecordsTest, BadLinesAreNamed) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"mailbox | X", "line 1: unknown line mailbox"},
      {"recipient | JSMITH | Jane", "line 1: recipient has 4 columns"},
      {"recipient | TOOLONGID | Jane | j@x", "line 1: an id has 1 to 7"},
      {"recipient | J | Jane | j@x\ngroup | J | Again | J", "line 2: the id J is given twice"},
      {"group | G | Many | A B C D E F G H I J K L M N O P Q R S T U", "line 1: a group has up"},
      {"form-line | 5 | Text", "line 1: a message line is numbered 1 to 4"},
  };
  for (const auto& c : cases) {
    EmailRecords records;
    const std::string result = ParseEmailRecords(c.text, &records);
    EXPECT_EQ(result.rfind(c.message, 0), 0u) << c.text << ": " << result;
  }
}

}  // namespace
}  // namespace ov::setup
