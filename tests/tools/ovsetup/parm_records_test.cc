// PARM.SYS's printing records from their text form: the installed parm.txt read and written
// back unchanged, the records where their readers look, and bad lines named.

#include "tools/ovsetup/parm_records.h"

#include <gtest/gtest.h>

#include "tools/ovsetup/catalogue_text.h"

namespace ov::setup {
namespace {

TEST(ParmRecordsTest, InstalledRecordsRoundTrip) {
  std::string text;
  ASSERT_TRUE(ReadTextFile(std::string(OV_SOURCE_DIR) + "/data/parm.txt", &text));
  ParmRecords records;
  ASSERT_EQ(ParseParmRecords(text, &records), "");
  ParmRecords again;
  ASSERT_EQ(ParseParmRecords(ParmRecordsText(records), &again), "");
  EXPECT_EQ(again, records);

  // Keys as the readers build them: "*******", "P%6.6s", "F%6.6s", "x%d", "*FAX   ".
  for (const char* key : {"*******", "PPLAIN ", "PLASER ", "FLETTER", "x1", "*FAX   "}) {
    ASSERT_TRUE(records.contains(key)) << key;
  }
  const std::vector<Byte>& laser = records["PLASER "];
  ASSERT_GE(laser.size(), 820u);
  EXPECT_EQ(DecodeFixed16(laser), 820);
  EXPECT_EQ(std::string(laser.begin() + 40 + 30 * 23, laser.begin() + 40 + 30 * 23 + 3),
            std::string("\x1b"
                        "E\0",
                        3));  // code 23, the PCL reset
  // The options record where start-up reads it: no word processor, documents in DOCS\ as
  // .DOC files, and blanks in the fields left empty.
  const std::vector<Byte>& options = records["*******"];
  ASSERT_EQ(options.size(), 104u);
  EXPECT_EQ(DecodeFixed16(options), 104);
  EXPECT_EQ(options[39], '0');
  EXPECT_EQ(std::string(options.begin() + 70, options.begin() + 75), "DOCS ");
  EXPECT_EQ(std::string(options.begin() + 100, options.begin() + 104), "DOC ");
  EXPECT_EQ(std::string(options.begin() + 14, options.begin() + 20), "      ");
  const std::vector<Byte>& letter = records["FLETTER"];
  EXPECT_EQ(DecodeFixed16(ConstByteSpan(letter).subspan(42)), 66);  // lines per page
  EXPECT_EQ(letter[46], 'Y');
}

TEST(ParmRecordsTest, BadLinesAreNamed) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"paper | A4", "line 1: unknown record paper"},
      {"printer | PLAIN | Plain", "line 1: printer has 4 columns"},
      {"printer | TOOLONG | x | 0", "line 1: a name has 1 to 6"},
      {"printer | PLAIN | x | 2", "line 1: the ready test is 0 or 1"},
      {"code | PLAIN | 1 | \\x0D", "line 1: no printer PLAIN before it"},
      {"printer | PLAIN | x | 0\ncode | PLAIN | 26 | A", "line 2: a code is numbered 0 to 25"},
      {"printer | PLAIN | x | 0\ncode | PLAIN | 1 | \\xZZ", "line 2: a code is 1 to 30 bytes"},
      {"form | LETTER | 5 | 66 | 80 | Y | N", "line 1: a form has labels 1-4"},
      {"port | 4", "line 1: a port is 1, 2 or 3"},
      {"fax-command | 1 | send", "line 1: no fax-printer before it"},
      {"option | colour | 7", "line 1: unknown option colour"},
      {"option | port printer ids 4 | PLAIN", "line 1: unknown option port printer ids 4"},
      {"option | document extension | DOCX", "line 1: the option document extension has at most 3"},
  };
  for (const auto& c : cases) {
    ParmRecords records;
    const std::string result = ParseParmRecords(c.text, &records);
    EXPECT_EQ(result.rfind(c.message, 0), 0u) << c.text << ": " << result;
  }
}

}  // namespace
}  // namespace ov::setup
