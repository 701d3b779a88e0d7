#include "merge/field_values.h"

#include <gtest/gtest.h>

#include "merge/address_block.h"
#include "merge/merge_fixture.h"
#include "wpmerge/merge_formats.h"

namespace ov::merge {
namespace {

class FieldValuesTest : public MergeTest {
 protected:
  std::string Value(std::string_view placeholder) {
    return values_->Value(ParsePlaceholder(placeholder));
  }
};

TEST_F(FieldValuesTest, EveryOptionGivesItsText) {
  Set(kLast, "Smith");
  Set(kFirst, "john");
  Set(kState, "CA");
  Set(kCountry, "US");
  Set(kRep, "JSM");
  Set(kPhone, "3125550100");
  Set(kNextLetterDay, "19940105");
  SetNumber(kExpected, 1234567.5);
  SetNumber(kProbability, 12.5);
  SetBinary(kEmployees, std::string("\xFA\x00", 2));  // 250
  SetBinary(kRating, "\x07");
  Set(kCallTime, "0930");
  values_->SetPageNumber(2);
  values_->SetRecordCount(17);
  values_->SetAddressBlock({"Mr. John Smith", "Acme"});
  const struct {
    const char* placeholder;
    std::string value;
  } cases[] = {
      {"33", "Smith"},
      {"31u", "JOHN"},
      {"27", "CA"},
      {"27D", "California"},
      {"50d", "United States"},
      {"41.1", "Jane Smith"},
      {"41.2", "Account Manager"},
      {"41.3", "(212) 555-0141"},
      {"41.4", "Demo Sales Company"},
      {"41.5", "100 Commerce Drive"},
      {"41.7", "Chicago, IL 60606"},
      {"41.8", ""},
      {"41D", "Jane Smith"},
      {"29", "(312) 555-0100"},
      {"43A", "January 5, 1994"},
      {"43B", "Wednesday January 5, 1994"},
      {"43C", "Wednesday"},
      {"43D", "January 1994"},
      {"43E", "1994"},
      {"43F", "01/05/1994"},
      {"43", "01/05/94"},
      {"43U", "01/05/94"},
      {"55", "$1,234,567.50"},
      {"56", "12.50%"},
      {"58", "250"},
      {"57", "7"},
      {"59", "09:30"},
      {"2", "2"},
      {"3", "17"},
      {"4", "Mr. John Smith"},
      {"5", "Acme"},
      {"6", ""},
      {"15", ""},
      {"5D", "Not a coded field [5]"},
      {"0", "Unknown field [0]"},
      {"X", "Unknown field [0]"},
      {"65", "Unknown field [65]"},
      {"999", "Unknown field [999]"},
      {"31D", "john"},  // not coded: message 173, and its own value
  };
  for (const auto& c : cases) EXPECT_EQ(Value(c.placeholder), c.value) << c.placeholder;
  EXPECT_NE(Text(22).find("Field 31 is not a coded field"), std::string::npos);

  // A phone or a time not filled in merges as nothing, as a blank date does.
  Set(kPhone, "");
  Set(kCallTime, "");
  Set(kNextLetterDay, "");
  for (const char* blank : {"29", "59", "43", "43A"}) EXPECT_EQ(Value(blank), "") << blank;
}

// The word processors' field names are the same fields: each format's prefix and sub-field
// mark around the number.
TEST_F(FieldValuesTest, WordProcessorFieldNamesGiveTheFieldsValues) {
  Set(kLast, "Smith");
  Set(kState, "CA");
  Set(kRep, "JSM");
  Set(kNextLetterDay, "19940105");
  const struct {
    char code;
    const char* name;
    std::string value;
  } cases[] = {
      {'1', "F33", "Smith"},
      {'1', "f27D", "California"},
      {'1', "F41S2", "Account Manager"},
      {'1', "F43A", "January 5, 1994"},
      {'1', "Fx", "Unknown field 'Fx'"},
      {'1', "F", "Unknown field 'F'"},
      {'3', "FLD33", "Smith"},
      {'3', "FLD41.1", "Jane Smith"},
      {'5', "FLD27D", "California"},
      {'2', "FLDX", "Unknown field 'FLDX'"},
      {'4', "FLD41S1", "Jane Smith"},
      {'4', "FLD33U", "SMITH"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wpmerge::NameValue(*wpmerge::FindMergeFormat(c.code), c.name, *values_), c.value)
        << c.code << " " << c.name;
  }
}

TEST_F(FieldValuesTest, NameSuffixJoinsTheLastName) {
  const struct {
    const char* last;
    const char* suffix;
    const char* last_value;
    const char* suffix_value;
  } cases[] = {
      {"Smith", "+Jr.", "Smith Jr.", "Jr."},
      {"Smith", "Jr.", "Smith", "Jr."},
      {"Smith", "", "Smith", ""},
  };
  for (const auto& c : cases) {
    Set(kLast, c.last);
    Set(kSuffix, c.suffix);
    EXPECT_EQ(Value("33"), c.last_value) << c.suffix;
    EXPECT_EQ(Value("64"), c.suffix_value) << c.suffix;
  }
}

TEST_F(FieldValuesTest, AddressBlockFollowsTheCountryTemplate) {
  Set(kPrefix, "Mr.");
  Set(kFirst, "John");
  Set(kLast, "Smith");
  Set(kTitle, "President");
  Set(kCompany, "Acme Tools");
  Set(kAddress1, "1 Main Street");
  Set(kCity, "Springfield");
  Set(kState, "IL");
  Set(kZip, "62701");
  AddressBlockBuilder builder(p3_);
  auto block = [&](bool keep_company) {
    std::string text;
    for (const std::string& line : builder.Build(*contact_, *values_, keep_company))
      text += line + "|";
    return text;
  };
  EXPECT_EQ(block(true),
            "Mr. John Smith|President|Acme Tools|1 Main Street|Springfield, IL  62701||||");
  EXPECT_EQ(block(false), "Mr. John Smith|President|1 Main Street|Springfield, IL  62701|||||");
  // Without a prefix the name line loses its leading blank; a suffix joins the last name.
  Set(kPrefix, "");
  Set(kMiddle, "Q");
  Set(kSuffix, "+Jr.");
  Set(kCountry, "CN");
  EXPECT_EQ(block(true),
            "John Q. Smith Jr.|Acme Tools|1 Main Street|Springfield IL  62701|CANADA||||");
  Set(kCountry, "  ");
  EXPECT_EQ(block(false), "John Q. Smith Jr.|President|1 Main Street|Springfield, IL  62701|||||");
  EXPECT_EQ(builder.template_reads(), 3);
  EXPECT_EQ(block(false), "John Q. Smith Jr.|President|1 Main Street|Springfield, IL  62701|||||");
  EXPECT_EQ(builder.template_reads(), 3);  // the same country: the template is kept
}

TEST(AddressLineTest, CleaningRules) {
  const struct {
    const char* line;
    bool squeeze, names_suffix;
    const char* clean;
  } cases[] = {
      {", Springfield", false, false, "  Springfield"},
      {"Mr. John . Smith", false, false, "Mr. John Smith"},
      {"Acme , Inc", false, false, "Acme Inc"},
      {"  John  Q  Smith", true, false, "John Q Smith"},
      {"  John  Q  Smith", false, false, "  John  Q  Smith"},
      {"+Jr.", false, false, " Jr."},
      {"  +Jr.", false, true, "   Jr."},
      {"  +Jr.", false, false, "  +Jr."},
      {"a\tb\x01"
       "c",
       false, false, "a b c"},
      {"0123456789012345678901234567890123456789", false, false,
       "0123456789012345678901234567890123456"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CleanAddressLine(c.line, c.squeeze, c.names_suffix), c.clean) << c.line;
  }
}

}  // namespace
}  // namespace ov::merge
