// The import's rules on their own: dates, phone numbers and other values normalised, values
// written by update mode, comma-delimited lines split, CSV records and vCards read.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "forms/field_types.h"
#include "import/line_formats.h"
#include "import/text_records.h"
#include "import/value_rules.h"
#include "merge/csv_text.h"
#include "platform/layout.h"

namespace ov::import {
namespace {

const forms::CalendarDate kToday{2027, 1, 3};

TEST(ValueRulesTest, DatesOfEveryFormAndOneTwoDigitYearRule) {
  const struct {
    const char* value;
    const char* date;  // nullptr: refused
  } cases[] = {
      {"01/05/94", "19940105"},   {"01/05/24", "20240105"},   {"2024-03-05", "20240305"},
      {"03/05/2024", "20240305"}, {"01051994", "19940105"},   {"19940105", "19940105"},
      {"010594", "19940105"},     {"940105", "19940105"},     {"94/01/05", "19940105"},
      {"  01/05/47", "20470105"}, {"01/05/48", "19480105"},   {"", ""},
      {"02/30/2024", nullptr},    {"13/01/94", nullptr},      {"next week", nullptr},
      {"1/5/94", nullptr},        {"02/29/2024", "20240229"}, {"02/29/2100", nullptr},
  };
  for (const auto& c : cases) {
    std::string date;
    const bool ok = ConvertDate(c.value, kToday, &date);
    EXPECT_EQ(ok, c.date != nullptr) << c.value;
    if (c.date != nullptr) {
      EXPECT_EQ(date, c.date) << c.value;
    }
  }
}

TEST(ValueRulesTest, ValuesNormalisedForTheirFields) {
  const struct {
    int type, length;
    const char* value;
    const char* normalised;  // nullptr: refused
  } cases[] = {
      {forms::kPhone, 20, "(555) 123-4567", "5551234567"},
      {forms::kPhone, 20, "(555)123-4567", "5551234567"},
      {forms::kPhone, 20, "555-123-4567", "5551234567"},
      {forms::kPhone, 20, "123-4567", "   1234567"},
      {forms::kPhone, 20, "1234567", "   1234567"},
      {forms::kPhone, 20, "+44 20 7946 0958", "+44 20 7946 0958"},
      {forms::kTime, 4, "09:30", "0930"},
      {forms::kZoned, 5, "  42", "   42"},
      {forms::kAlphaUpper, 10, "abc", "ABC"},
      {forms::kLogical, 1, "y", "Y"},
      {forms::kAlpha, 10, "abc", "abc"},
      {forms::kDollar, 10, "-1,250.50", "-1,250.50"},
      {forms::kDollar, 10, "12x", nullptr},
      {forms::kDate, 8, "12/31/99", "19991231"},
      {forms::kDate, 8, "31/12/99", nullptr},
  };
  for (const auto& c : cases) {
    std::string v = c.value;
    const std::string why = NormaliseValue(c.type, c.length, false, kToday, &v);
    EXPECT_EQ(why.empty(), c.normalised != nullptr) << c.value << ": " << why;
    if (c.normalised != nullptr) {
      EXPECT_EQ(v, c.normalised) << c.value;
    }
  }
}

TEST(ValueRulesTest, UpdateModesReplaceKeepAddAndSubtract) {
  const layout::Field number{"n", 0, 8, layout::Kind::kDouble};
  const struct {
    char mode;
    const char* value;
    double expected;  // from 100
    bool refused;
  } numbers[] = {
      {'Y', "25", 25, false},  {'R', "", 100, false},    {'R', "7", 7, false},
      {'+', "5", 105, false},  {'+', "-5", 95, false},   {'-', "5", 95, false},
      {'-', "-5", 105, false}, {'+', "five", 100, true}, {' ', "5", 100, false},
  };
  for (const auto& c : numbers) {
    std::array<Byte, 8> field{};
    layout::PutDouble(field, number, 100);
    EXPECT_EQ(WriteValue(field, forms::kDollar, c.mode, c.value).empty(), !c.refused) << c.value;
    EXPECT_DOUBLE_EQ(layout::GetDouble(field, number), c.expected) << c.mode << c.value;
  }
  std::array<Byte, 6> text;
  std::memcpy(text.data(), "OLD   ", 6);
  EXPECT_EQ(WriteValue(text, forms::kAlpha, 'R', "  "), "");
  EXPECT_EQ(std::string(text.begin(), text.end()), "OLD   ");
  EXPECT_EQ(WriteValue(text, forms::kAlpha, 'Y', "New value"), "");
  EXPECT_EQ(std::string(text.begin(), text.end()), "New va");
  EXPECT_EQ(WriteValue(text, forms::kAlpha, '+', "x"), "");  // text is not added to
  EXPECT_EQ(std::string(text.begin(), text.end()), "New va");
}

TEST(ValueRulesTest, MatchesAreWholeTrimmedAndCaseBlind) {
  const auto bytes = [](const char* t) { return std::vector<Byte>(t, t + std::strlen(t)); };
  EXPECT_TRUE(SameValue("acme ", bytes("ACME      "), forms::kAlpha));
  EXPECT_FALSE(SameValue("ACME", bytes("ACME TOOLS"), forms::kAlpha));  // not a prefix
  EXPECT_FALSE(SameValue("ACME TOOLS", bytes("ACME"), forms::kAlpha));
  EXPECT_FALSE(SameValue("", bytes("          "), forms::kAlpha));  // no value, no match
  std::array<Byte, 8> number{};
  layout::PutDouble(number, {"n", 0, 8, layout::Kind::kDouble}, 1250.5);
  EXPECT_TRUE(SameValue("1,250.50", number, forms::kDollar));
  EXPECT_FALSE(SameValue("1250", number, forms::kDollar));
}

TEST(LineFormatsTest, DelimitedValuesQuotesBlanksAndTheLongestValue) {
  const struct {
    const char* line;
    std::vector<std::string> values;
  } cases[] = {
      {R"(CT,"Smith, John","Acme",42)", {"CT", "Smith, John", "Acme", "42"}},
      {R"(  "quoted"  ,plain  ,)", {"quoted", "plain", ""}},
      {R"(CT,  plain, " x")", {"CT", "  plain", " x"}},
      {R"("")", {""}},
      {"one", {"one"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> values;
    EXPECT_EQ(SplitDelimited(c.line, &values), "") << c.line;
    EXPECT_EQ(values, c.values) << c.line;
  }
  std::vector<std::string> values;
  EXPECT_EQ(SplitDelimited("\"" + std::string(84, 'x') + "\"", &values), "");
  EXPECT_NE(SplitDelimited("\"" + std::string(85, 'x') + "\"", &values), "");  // never cut
}

TEST(LineFormatsTest, FixedFieldDescriptionsAndSlices) {
  const std::vector<std::string> d = FixedDescriptionValues("Company Name   A300    1");
  EXPECT_EQ(d, (std::vector<std::string>{"Company Name", "A", "30", "0", "", "1"}));
  FieldDescription company, city;
  ASSERT_EQ(ParseDescription(d, &company), "");
  ASSERT_EQ(ParseDescription({"City", "a", "10", "0", "", "31"}, &city), "");
  EXPECT_EQ(SliceFixed("Acme Tools" + std::string(20, ' ') + "Boston", {company, city}),
            (std::vector<std::string>{"Acme Tools", "Boston"}));
  EXPECT_EQ(SliceFixed("Short", {company, city}), (std::vector<std::string>{"Short", ""}));
}

// A stream over a text, for the readers.
std::unique_ptr<std::FILE, int (*)(std::FILE*)> Stream(const std::string& text) {
  std::FILE* f = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), f);
  std::rewind(f);
  return {f, std::fclose};
}

TEST(CsvReaderTest, QuotedCommasQuotesAndLineBreaksWithTheirLines) {
  const auto f = Stream(
      "Name,Note\r\n"
      "\"Smith, John\",\"He said \"\"hi\"\"\"\r\n"
      "\r\n"
      "Jones,\"two\r\nlines\"\r\n"
      "Last,no line end");
  CsvReader reader(f.get());
  std::vector<std::pair<long, std::vector<std::string>>> got;
  CsvRecord r;
  while (reader.Next(&r)) got.emplace_back(r.line, r.fields);
  EXPECT_EQ(reader.error(), "");
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[1],
            (std::pair<long, std::vector<std::string>>{2, {"Smith, John", "He said \"hi\""}}));
  EXPECT_EQ(got[2], (std::pair<long, std::vector<std::string>>{4, {"Jones", "two\r\nlines"}}));
  EXPECT_EQ(got[3].first, 6);
  EXPECT_EQ(merge::CsvRecord(got[1].second), "\"Smith, John\",\"He said \"\"hi\"\"\"\r\n");

  const auto bad = Stream("a,b\r\n\"open,x\r\n");
  CsvReader broken(bad.get());
  while (broken.Next(&r)) {
  }
  EXPECT_NE(broken.error(), "");
}

TEST(CsvReaderTest, Utf8BecomesCodePage437OrIsRefused) {
  std::string stored;
  EXPECT_EQ(Utf8ToStored("M\xC3\xBCller", &stored), "");
  EXPECT_EQ(stored, "M\x81ller");
  EXPECT_NE(Utf8ToStored("5 \xE2\x82\xAC", &stored), "");  // the euro sign
  EXPECT_NE(Utf8ToStored("\xFF", &stored), "");
}

TEST(VcardReaderTest, FoldedLinesEscapesAndParameters) {
  const auto f = Stream(
      "BEGIN:VCARD\r\n"
      "VERSION:3.0\r\n"
      "N:Gray;Rita;J.;Ms.;\r\n"
      "ORG:Acme\\, Inc.;Sales\r\n"
      "NOTE:first line\\nsecond\r\n"
      "  line\r\n"
      "item1.TEL;TYPE=WORK,FAX:555-123-4567\r\n"
      "END:VCARD\r\n"
      "BEGIN:VCARD\r\n"
      "FN:No End\r\n");
  VcardReader reader(f.get());
  Vcard card;
  ASSERT_TRUE(reader.Next(&card));
  EXPECT_EQ(reader.error(), "");
  EXPECT_EQ(card.line, 1);
  ASSERT_EQ(card.properties.size(), 5u);
  EXPECT_EQ(card.properties[1].components,
            (std::vector<std::string>{"Gray", "Rita", "J.", "Ms.", ""}));
  EXPECT_EQ(card.properties[2].components[0], "Acme, Inc.");
  EXPECT_EQ(card.properties[3].components[0], "first line\nsecond line");
  EXPECT_EQ(card.properties[4].name, "TEL");
  EXPECT_EQ(card.properties[4].parameters.at("TYPE"), "WORK,FAX");
  ASSERT_TRUE(reader.Next(&card));
  EXPECT_NE(reader.error(), "");
  EXPECT_EQ(card.line, 9);
  EXPECT_FALSE(reader.Next(&card));
}

}  // namespace
}  // namespace ov::import
