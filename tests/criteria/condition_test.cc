// Testing conditions against a contact, its company and an activity, over dictionaries and
// records made in memory.

#include "criteria/condition.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "criteria/compile.h"
#include "criteria/matcher.h"
#include "forms/field_types.h"
#include "records/activity_record.h"
#include "records/contact_record.h"

namespace ov::criteria {
namespace {

using layout::Named;
using records::kFieldDictionaryLayout;
using records::kFieldEntryLayout;

struct Entry {
  const char* name;
  int type;
  int length;
  int decimals;
  int position;
};

// Fields 21 to 26 of the test dictionaries.
constexpr Entry kEntries[] = {
    {"Company Name", forms::kAlpha, 30, 0, 10}, {"Amount", forms::kDollar, 10, 2, 100},
    {"Birthday", forms::kDate, 8, 0, 200},      {"Call Time", forms::kTime, 4, 0, 210},
    {"Employees", forms::kInteger, 5, 0, 220},  {"State", forms::kCodedUpper, 2, 0, 230},
};
constexpr int kName = 21, kAmount = 22, kBirthday = 23, kCallTime = 24, kEmployees = 25,
              kState = 26;

records::DictionaryBlock Dictionary(bool contact) {
  records::DictionaryBlock block{};
  layout::PutWord(block, Named(kFieldDictionaryLayout, "entry count"), std::size(kEntries));
  for (std::size_t k = 0; k < std::size(kEntries); ++k) {
    ByteSpan e = layout::Bytes(ByteSpan(block), Named(kFieldDictionaryLayout, "entries"), k);
    layout::PutText(e, Named(kFieldEntryLayout, "name"), kEntries[k].name);
    layout::PutByte(e, Named(kFieldEntryLayout, "type"), kEntries[k].type);
    layout::PutByte(e, Named(kFieldEntryLayout, "length"), kEntries[k].length);
    layout::PutByte(e, Named(kFieldEntryLayout, "decimals"), kEntries[k].decimals);
    layout::PutWord(e, Named(kFieldEntryLayout, "position"), kEntries[k].position);
  }
  records::ExtendDictionary(block, contact);
  return block;
}

void PutDouble(ByteSpan at, double v) {
  layout::PutDouble(at, layout::Field{"v", 0, 8, layout::Kind::kDouble}, v);
}

Condition Make(int field, const char* op, const std::string& text) {
  Condition c;
  c.field = field;
  c.op = op;
  c.value.fill(' ');
  std::memcpy(c.value.data(), text.data(), std::min(text.size(), c.value.size()));
  return c;
}
Condition MakeNumber(int field, const char* op, double v) {
  Condition c = Make(field, op, "");
  c.value.fill(0);
  PutDouble(c.value, v);
  return c;
}

class ConditionTest : public ::testing::Test {
 protected:
  ConditionTest()
      : contacts_(Dictionary(true)),
        companies_(Dictionary(false)),
        activity_(records::EmptyActivity()) {
    contact_.fill(' ');
    company_.fill(' ');
  }
  // Sets a text field of the contact (or company) record at its dictionary position.
  void Put(records::ContactRecord& r, int position, const std::string& text) {
    std::memcpy(r.data() + position + 2, text.data(), text.size());
  }
  bool Test(const Condition& c, char field_class = ' ') {
    const auto contact_fields = dictionary::BuildFieldPointers(contacts_, contact_, activity_);
    const auto company_fields = dictionary::BuildFieldPointers(companies_, company_, {});
    const FieldSource contact{&contacts_, &contact_fields};
    const FieldSource company{&companies_, &company_fields};
    return TestCondition(c, contact, &company, field_class, JoinComment(activity_));
  }

  records::DictionaryBlock contacts_, companies_;
  records::ContactRecord contact_{}, company_{};
  records::ActivityWorkingForm activity_;
};

TEST_F(ConditionTest, TextOperators) {
  Put(contact_, 10, "SMITHSON & Co");
  const struct {
    Condition c;
    bool expected;
  } cases[] = {
      {Make(kName, "PM", "SMITH"), true},
      {Make(kName, "EQ", "SMITH"), false},
      {Make(kName, "EQ", "SMITHSON & Co"), true},
      {Make(kName, "NE", "SMITH"), true},
      {Make(kName, "GT", "SMITH"), false},
      {Make(kName, "GE", "SMITH"), true},
      {Make(kName, "LT", "T"), true},
      {Make(kName, "LE", "SMITHSON"), true},
      {Make(kName, "SF", "co"), true},
      {Make(kName, "NF", "inc"), true},
      {Make(kName, "SF", "INC"), false},
      {Make(kName, "PM", ""), false},
      {Make(kName, "XX", "SMITH"), false},
      {Make(3, "PM", "SMITH"), false},
      {Make(99, "PM", "SMITH"), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Test(c.c), c.expected)
        << c.c.op << " " << std::string(c.c.value.begin(), c.c.value.end());
  }
}

TEST_F(ConditionTest, EqualKeepsTrailingBlanksOnAShortField) {
  Put(contact_, 230, "NY");
  EXPECT_TRUE(Test(Make(kState, "EQ", "NY")));
  EXPECT_FALSE(Test(Make(kState, "EQ", "N")));
  EXPECT_TRUE(Test(Make(kState, "PM", "N")));
}

TEST_F(ConditionTest, BlankValueMatchesABlankField) {
  EXPECT_TRUE(Test(Make(kState, "EQ", "")));
  EXPECT_TRUE(Test(Make(kState, "PM", "")));
  Put(contact_, 230, "NY");
  EXPECT_FALSE(Test(Make(kState, "EQ", "")));
  EXPECT_TRUE(Test(Make(kState, "NE", "")));
}

TEST_F(ConditionTest, NotFoundOnTheCompanyNameOfTheCompany) {
  Put(company_, 10, "Acme Inc");
  Put(contact_, 10, "Acme Widgets");
  EXPECT_FALSE(Test(Make(kName, "NF", "INC"), kCompanyClass));  // the company's name has it
  EXPECT_TRUE(Test(Make(kName, "NF", "INC")));                  // the contact's has not
  Put(company_, 10, "Acme iNcorporated");
  EXPECT_FALSE(Test(Make(kName, "NF", "inc"), kCompanyClass));  // in any case
  Put(company_, 10, "Acme Limited     ");
  EXPECT_TRUE(Test(Make(kName, "NF", "INC"), kCompanyClass));
}

TEST_F(ConditionTest, DollarGreaterOrEqual) {
  const Condition c = MakeNumber(kAmount, "GE", 100.00);
  const struct {
    double amount;
    bool expected;
  } cases[] = {{100.00, true}, {100.01, true}, {99.99, false}, {0.0, false}, {-150.0, false}};
  for (const auto& a : cases) {
    PutDouble(ByteSpan(contact_).subspan(102, 8), a.amount);
    EXPECT_EQ(Test(c), a.expected) << a.amount;
  }
  std::fill_n(contact_.begin() + 102, 8, 0);  // a blank amount is zero
  EXPECT_FALSE(Test(c));
}

TEST_F(ConditionTest, DatesOfAnyYearAndTimes) {
  const Condition christmas = Make(kBirthday, "EQ", "?   1224");
  const struct {
    const char* date;
    bool expected;
  } cases[] = {{"19991224", true}, {"20241224", true}, {"20241225", false}, {"        ", false}};
  for (const auto& d : cases) {
    Put(contact_, 200, d.date);
    EXPECT_EQ(Test(christmas), d.expected) << d.date;
  }
  Put(contact_, 200, "20240105");
  EXPECT_TRUE(Test(Make(kBirthday, "LT", "20240106")));
  EXPECT_TRUE(Test(Make(kBirthday, "GE", "20240105")));
  EXPECT_FALSE(Test(Make(kBirthday, "GT", "20240105")));
  Put(contact_, 210, "0930");
  EXPECT_TRUE(Test(Make(kCallTime, "LT", "1000")));
  EXPECT_FALSE(Test(Make(kCallTime, "EQ", "0931")));
}

TEST_F(ConditionTest, IntegerFieldsCompareAsNumbers) {
  // 300 is 0x012c: as bytes it would sort below 2 (0x0002).
  EncodeFixed16(ByteSpan(contact_).subspan(222, 2), 300);
  EXPECT_TRUE(Test(MakeNumber(kEmployees, "GT", 2)));
  EXPECT_TRUE(Test(MakeNumber(kEmployees, "EQ", 300)));
}

TEST_F(ConditionTest, ActivityFieldsAndTheWholeComment) {
  layout::PutText(activity_, records::activity::kActivityCode, "MTG");
  records::PutCommentLine(activity_, 0, "Called about the order");
  records::PutCommentLine(activity_, 3, "wants a Quote by Friday");
  EXPECT_TRUE(Test(Make(13, "EQ", "MTG")));
  EXPECT_TRUE(Test(Make(17, "SF", "QUOTE")));  // on the fourth line, in any case
  EXPECT_TRUE(Test(Make(17, "PM", "Called")));
  EXPECT_FALSE(Test(Make(17, "PM", "wants")));  // the first 24 characters only
  EXPECT_TRUE(Test(Make(17, "NF", "invoice")));
}

// A contact passes activity criteria through any one of its activities.
TEST_F(ConditionTest, MatcherTestsContactsOnceAndActivitiesEach) {
  Criteria criteria;
  std::string expression = "A AND B";
  std::memcpy(criteria.expression.data(), expression.data(), expression.size());
  std::fill(criteria.expression.begin() + expression.size(), criteria.expression.end(), ' ');
  criteria.classes.fill(' ');
  criteria.conditions[0] = Make(kName, "PM", "ACME");
  criteria.conditions[1] = Make(13, "EQ", "MTG");
  std::string compiled;
  ASSERT_EQ(CompileExpression(criteria.expression, &compiled).number, 0);
  CriteriaMatcher matcher(criteria, compiled);
  EXPECT_TRUE(matcher.HasActivityConditions());
  EXPECT_FALSE(matcher.HasCompanyConditions());

  Put(contact_, 10, "ACME");
  auto fields = dictionary::BuildFieldPointers(contacts_, contact_, activity_);
  const FieldSource contact{&contacts_, &fields};
  matcher.TestContact(contact, nullptr);
  EXPECT_FALSE(matcher.ContactPasses());
  layout::PutText(activity_, records::activity::kActivityCode, "CAL");
  EXPECT_FALSE(matcher.TestActivity(contact, activity_));
  layout::PutText(activity_, records::activity::kActivityCode, "MTG");
  EXPECT_TRUE(matcher.TestActivity(contact, activity_));
}

}  // namespace
}  // namespace ov::criteria
