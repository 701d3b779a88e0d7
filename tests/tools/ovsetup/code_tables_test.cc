// The code tables' text form: the installed codes.txt read and written back unchanged, and
// bad lines named.

#include "tools/ovsetup/code_tables.h"

#include <gtest/gtest.h>

#include "platform/layout.h"
#include "records/code_record.h"
#include "tools/ovsetup/catalogue_text.h"

namespace ov::setup {
namespace {

TEST(CodeTablesTest, InstalledTablesRoundTrip) {
  std::string text;
  ASSERT_TRUE(ReadTextFile(std::string(OV_SOURCE_DIR) + "/data/codes.txt", &text));
  std::vector<std::vector<Byte>> records;
  ASSERT_EQ(ParseCodeTables(text, &records), "");
  std::vector<std::vector<Byte>> again;
  ASSERT_EQ(ParseCodeTables(CodeTablesText(records), &again), "");
  EXPECT_EQ(again, records);

  // Keys as the lookups build them, and a rep with the fields the merge reads.
  bool rep_seen = false;
  for (const std::vector<Byte>& record : records) {
    const std::string key = layout::GetText(record, records::kCodeFields[1]);
    ASSERT_FALSE(key.empty());
    if (key == records::CodeKey(records::kAccountReps, "JSM")) {
      rep_seen = true;
      EXPECT_EQ(layout::GetText(record, layout::Named(records::kRepCodeFields, "rep phone")),
                "212-555-0141        ");
    }
  }
  EXPECT_TRUE(rep_seen);
}

TEST(CodeTablesTest, BadLinesAreNamed) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"0 | CAL", "line 1: a code of kind 0 has 3 columns"},
      {"2 | JSM | Jane", "line 1: a code of kind 2 has 10 columns"},
      {"03 | CAL | Call", "line 1: the kind is one character"},
      {"0 | CALL | Call", "line 1: the code CALL does not fit"},
      {"0 | CAL | A description longer than twenty", "line 1: the description has at most 20"},
      {"0 | CAL | Call\n# again\n0 | CAL | Call", "line 3: the code 0CAL is given twice"},
  };
  for (const auto& c : cases) {
    std::vector<std::vector<Byte>> records;
    const std::string result = ParseCodeTables(c.text, &records);
    EXPECT_EQ(result.rfind(c.message, 0), 0u) << c.text << ": " << result;
  }
}

}  // namespace
}  // namespace ov::setup
