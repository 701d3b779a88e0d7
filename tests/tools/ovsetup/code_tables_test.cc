// The code tables' text form: the installed codes.txt read and written back unchanged, the
// countries' address templates over the contact fields, and bad lines named.

#include "tools/ovsetup/code_tables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "platform/layout.h"
#include "records/code_record.h"
#include "tools/ovsetup/catalogue_text.h"

namespace ov::setup {
namespace {

constexpr char kFieldKinds[] = "GIS";  // the kinds of the demo dictionaries' coded fields

TEST(CodeTablesTest, InstalledTablesRoundTrip) {
  std::string text;
  ASSERT_TRUE(ReadTextFile(std::string(OV_SOURCE_DIR) + "/data/codes.txt", &text));
  std::vector<std::vector<Byte>> records;
  ASSERT_EQ(ParseCodeTables(text, kFieldKinds, &records), "");
  std::vector<std::vector<Byte>> again;
  ASSERT_EQ(ParseCodeTables(CodeTablesText(records), kFieldKinds, &again), "");
  EXPECT_EQ(again, records);

  // Keys as the lookups build them, and a rep with the fields the merge reads.
  bool rep_seen = false;
  for (const std::vector<Byte>& record : records) {
    // Blank-padded: no zero byte ends a key early.
    const std::string key = layout::GetText(record, records::kCodeFields[1]);
    ASSERT_EQ(key.size(), records::kCodeKeyWidth) << key;
    if (key == records::CodeKey(records::kAccountReps, "JSM")) {
      rep_seen = true;
      EXPECT_EQ(layout::GetText(record, layout::Named(records::kRepCodeFields, "rep phone")),
                "2125550141          ");
    }
  }
  EXPECT_TRUE(rep_seen);
}

// The contact dictionary's field names by merge field number (21 for its first field).
std::map<int, std::string> ContactFieldNumbers() {
  std::string text;
  EXPECT_TRUE(ReadTextFile(std::string(OV_SOURCE_DIR) + "/data/dictionary/DDB.txt", &text));
  std::map<int, std::string> names;
  int number = 21;
  for (std::string_view line : SplitLines(text)) {
    if (Trimmed(line).empty() || Trimmed(line)[0] == '#') continue;
    names[number++] = Columns(line)[0];
  }
  return names;
}

TEST(CodeTablesTest, EveryCountryHasAnAddressTemplateOverTheContactFields) {
  std::string text;
  ASSERT_TRUE(ReadTextFile(std::string(OV_SOURCE_DIR) + "/data/codes.txt", &text));
  std::vector<std::vector<Byte>> records;
  ASSERT_EQ(ParseCodeTables(text, kFieldKinds, &records), "");
  const std::map<int, std::string> fields = ContactFieldNumbers();
  const layout::Field& lines = layout::Named(records::kCountryCodeFields, "address template");
  std::map<std::string, std::string> templates;  // country key: the template's lines
  for (const std::vector<Byte>& record : records) {
    if (record[2] != records::kCountries) continue;
    const std::string key = layout::GetText(record, records::kCodeFields[1]).substr(0, 3);
    SCOPED_TRACE(key);
    // A pick list shows 20 characters from the name: past the name, only blanks.
    EXPECT_EQ(layout::GetText(record, lines, 0), std::string(lines.width, ' '));
    for (std::size_t i = 0; i < lines.count; ++i) {
      const std::string line = layout::GetText(record, lines, i);
      templates[key] += line + "\n";
      for (std::size_t at = line.find('['); at != std::string::npos; at = line.find('[', at + 1)) {
        const int number = std::atoi(line.c_str() + at + 1);
        EXPECT_TRUE(fields.contains(number)) << "line " << i + 1 << ": [" << number << "]";
      }
    }
  }
  ASSERT_TRUE(templates.contains("6US"));
  ASSERT_TRUE(templates.contains("6CN"));
  // The lines name the fields an address is made of.
  for (const auto& [key, lines_text] : templates) {
    for (const char* name :
         {"Company Name", "Address 1", "City", "State", "Zip Code", "Last Name"}) {
      int number = 0;
      for (const auto& [n, field] : fields) number = field == name ? n : number;
      EXPECT_NE(lines_text.find("[" + std::to_string(number) + "]"), std::string::npos)
          << key << " has no " << name;
    }
  }
}

TEST(CodeTablesTest, BadLinesAreNamed) {
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {"0 | CAL", "line 1: a code of kind 0 has 3 columns"},
      {"2 | JSM | Jane", "line 1: a code of kind 2 has 10 columns"},
      {"03 | CAL | Call", "line 1: the kind is one character"},
      {"# a comment\nX | AB | Unknown", "line 2: unknown code kind X"},
      {"0 | CALL | Call", "line 1: the code CALL does not fit"},
      {"0 | CAL | A description longer than twenty", "line 1: the description has at most 20"},
      {"0 | CAL | Call\n# again\n0 | CAL | Call", "line 3: the code 0CAL is given twice"},
      {"6 | US | United States | [26]", "line 1: a code of kind 6 has 3 columns, or 11"},
      {"6 | US | United States of America", "line 1: the description has at most 14"},
      {"6 | US | USA | | | | | | | | " + std::string(26, 'x'),
       "line 1: a template line has at most 25"},
  };
  for (const auto& c : cases) {
    std::vector<std::vector<Byte>> records;
    const std::string result = ParseCodeTables(c.text, kFieldKinds, &records);
    EXPECT_EQ(result.rfind(c.message, 0), 0u) << c.text << ": " << result;
  }
}

}  // namespace
}  // namespace ov::setup
