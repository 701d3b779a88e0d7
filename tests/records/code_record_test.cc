// Code records: their keys by kind, and descriptions of the kind's width.

#include "records/code_record.h"

#include <gtest/gtest.h>

namespace ov::records {
namespace {

TEST(CodeRecordTest, KeysAreTheKindAndTheCodeBlankPadded) {
  struct Case {
    char kind;
    std::string code, key;
  } cases[] = {
      {'0', "CAL", "0CAL      "},
      {'1', "FU ", "1FU       "},
      {'2', "JS", "2JS       "},
      {'2', "ABCD", "2ABC      "},
      {'3', "TX", "3TX       "},
      {'6', "DEU", "6DE       "},
      {'7', "Manager", "7Manager  "},
      {'7', "  Manager", "7  Manager"},  // as keys made before hold titles
      {'9', "Dr.      ", "9Dr.      "},
      {'8', "LETTRS", "8LETTRS   "},
      {'G', "LD", "GLD       "},  // a coded field's value, shorter than the field
      {'G', "LD ", "GLD       "},
      {'X', "ABCDEFGHIJK", "XABCDEFGHI"},
      {'0', std::string("A\0B", 3), "0A        "},
  };
  for (const Case& c : cases) EXPECT_EQ(CodeKey(c.kind, c.code), c.key) << c.kind << c.code;
  EXPECT_EQ(CountryKey("  "), "6US       ");
  EXPECT_EQ(CountryKey(std::string("\0\0", 2)), "6US       ");
  EXPECT_EQ(CountryKey("DE"), "6DE       ");
}

TEST(CodeRecordTest, TheDescriptionHasTheWidthOfItsKind) {
  std::array<Byte, 400> record;
  record.fill('d');
  auto with_key = [&](const std::string& key) {
    EncodeFixed16(ByteSpan(record), 327);
    PutText(ByteSpan(record).subspan(2, 10), key);
    return CodeDescription(record);
  };
  EXPECT_EQ(with_key("0CAL"), std::string(20, 'd'));
  EXPECT_EQ(with_key("7  Manager"), std::string(30, 'd'));
  EXPECT_EQ(with_key("9Dr."), std::string(10, 'd'));
  EXPECT_EQ(with_key("2JS "), std::string(20, 'd'));
  EXPECT_EQ(with_key("6US"), std::string(14, 'd'));  // the address template follows the name
  EXPECT_EQ(layout::GetText(record, layout::Named(kRepCodeFields, "rep address"), 2),
            std::string(30, 'd'));
  PutText(ByteSpan(record).subspan(12, 30), "Sales Manager");
  EXPECT_EQ(with_key("7  Manager"), "Sales Manager");
  EncodeFixed16(ByteSpan(record), 30);  // a record that ends inside its description
  EXPECT_EQ(CodeDescription(record), "");
}

}  // namespace
}  // namespace ov::records
