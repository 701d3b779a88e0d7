// The layout compiler over the demo's dictionaries: sections, break fields, widths, prompts,
// and each compile error with its message and the text it names.

#include "reports/layout_compiler.h"

#include <gtest/gtest.h>

#include "records/report_records.h"
#include "selection/selection_fixture.h"
#include "store/scoped_file.h"

namespace ov::reports {
namespace {

class LayoutCompilerTest : public selection::SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    ASSERT_EQ(ddb_.Open("SALES\\DDB.SYS", store::kOpenReadOnly), 0);
    ASSERT_EQ(dcb_.Open("SALES\\DCB.SYS", store::kOpenReadOnly), 0);
    const auto header = records::NewReportHeader("TEST");
    header_.assign(header.begin(), header.end());
  }
  void TearDown() override {
    ddb_.Close();
    dcb_.Close();
    SelectionTest::TearDown();
  }

  void Column(int n, const std::string& expression, int width = 10, int decimals = 2) {
    const ByteSpan entry =
        layout::Bytes(ByteSpan(header_), records::ReportField("computed columns"),
                      static_cast<std::size_t>(n - 1));
    layout::PutByte(entry, records::ColumnField("defined"), 'Y');
    layout::PutByte(entry, records::ColumnField("width"), static_cast<Byte>(width));
    layout::PutByte(entry, records::ColumnField("decimals"), static_cast<Byte>(decimals));
    layout::PutText(entry, records::ColumnField("expression"), expression);
  }

  bool Compile(const std::vector<std::string>& lines, CompiledLayout* layout, CompileError* error,
               bool one_contact = false, bool with_ddb = true, bool with_dcb = true) {
    const store::Handle ddb = with_ddb ? ddb_.handle() : store::Handle{0};
    const store::Handle dcb = with_dcb ? dcb_.handle() : store::Handle{0};
    const CompileSetup setup{&contacts_, &companies_, ddb, dcb, header_, one_contact};
    return CompileLayout(lines, setup, layout, error);
  }

  store::ScopedFile ddb_, dcb_;
  std::vector<Byte> header_;
};

TEST_F(LayoutCompilerTest, SectionsBreakFieldsWidthsAndPrompts) {
  CompiledLayout layout;
  CompileError error;
  ASSERT_TRUE(Compile({"[HEADER]", "Report  [P3:Region]", "[BRK2 27]", "[SUBHEAD1 33(10)]",
                       "[DETAIL]", "[29] [29(10)] [29(30)] [36] [36A] [36(4)] [55.1] [22+] {27D}",
                       "[CONTACT]", "[SUB1 41]", "[TOTAL]", "[END]", "[99] after the end"},
                      &layout, &error))
      << error.message << " " << error.text;
  // The HEADER line makes no line break: the section is its text line alone.
  const std::size_t header = static_cast<std::size_t>(layout.starts[0]);
  ASSERT_EQ(layout.items[header].kind, Item::Kind::kText);
  EXPECT_EQ(layout.items[header].text, "Report");
  EXPECT_EQ(layout.items[header + 1].kind, Item::Kind::kPrompt);
  EXPECT_EQ(layout.items[header + 2].kind, Item::Kind::kLineBreak);
  EXPECT_EQ(layout.items[header + 3].kind, Item::Kind::kSection);
  EXPECT_EQ(layout.prompts[2], "Region    ");
  EXPECT_FALSE(layout.Has(Section::kActivity));
  // DETAIL and CONTACT both begin the contact section: the later one is where it starts.
  EXPECT_TRUE(layout.Has(Section::kContact));
  EXPECT_EQ(layout.breaks[1].field, 27);
  EXPECT_EQ(layout.breaks[1].width, 2);
  EXPECT_EQ(layout.breaks[0].field, 41);  // SUB1 names the level's field last
  EXPECT_EQ(layout.breaks[0].width, 3);
  std::vector<int> widths;
  for (const Item& item : layout.items) {
    if (item.kind == Item::Kind::kField) widths.push_back(item.width);
  }
  // Phone 14 and only narrower; a date 8, 18 in form A, cut to 4; 55 with one decimal in
  // sign, ten digits, their separators, point and decimal; company name with address line 1.
  EXPECT_EQ(widths, (std::vector<int>{14, 10, 14, 8, 18, 4, 16, 60}));
}

TEST_F(LayoutCompilerTest, EachErrorGivesItsMessageAndTheTextItNames) {
  struct Case {
    std::vector<std::string> lines;
    int message;
    std::string text;
    bool one_contact = false;
    bool with_ddb = true;
    bool with_dcb = true;
  };
  const Case cases[] = {
      {{"[CONTACT]", "[99]"}, 156, "99"},
      {{"[CONTACT]", "[FOO]"}, 156, "FOO"},
      {{"[CONTACT]", "[27X]"}, 156, "27X"},
      {{"[CONTACT]", "{13}"}, 156, "13"},
      {{"[SUBHEAD1 99]"}, 156, "SUBHEAD1 99"},
      {{"[CONTACT]", "[27D]"}, 157, "27D", false, false},
      // A company field's description comes from the company dictionary's file.
      {{"[CONTACT]", "{27D}"}, 157, "27D", false, true, false},
      {{"[CONTACT]", "{22D}"}, 158, "22D"},
      {{"[CONTACT]", "[22D]"}, 158, "22D"},
      {{"[CONTACT]", "[5D]"}, 159, "5D"},
      {{"[CONTACT]", "Name [33"}, 160, "[33"},
      {{"[CONTACT]", "[P0]"}, 184, "P0"},
      {{"[CONTACT]", "[P10]"}, 184, "P10"},
      {{"[CONTACT]", "[T4]"}, 184, "T4"},
      {{"[SUBTOTAL1 27]"}, 535, "SUBTOTAL1 27", true},
      {{"[TOTAL]"}, 535, "TOTAL", true},
  };
  for (const Case& c : cases) {
    CompiledLayout layout;
    CompileError error;
    EXPECT_FALSE(Compile(c.lines, &layout, &error, c.one_contact, c.with_ddb, c.with_dcb))
        << c.lines.back();
    EXPECT_EQ(error.message, c.message) << c.lines.back();
    EXPECT_EQ(error.text, c.text) << c.lines.back();
  }
}

TEST_F(LayoutCompilerTest, ComputedColumnsAreCheckedAndClamped) {
  const std::pair<std::string, CompileError> cases[] = {
      {"[55", {243, "[55"}},
      {"[55]+", {244, "2"}},
      {"[55][56]", {244, "1"}},
      {"2)", {248, "2)"}},
  };
  for (const auto& [expression, expected] : cases) {
    Column(1, expression);
    CompiledLayout layout;
    CompileError error;
    EXPECT_FALSE(Compile({"[CONTACT]", "[T1]"}, &layout, &error)) << expression;
    EXPECT_EQ(error.message, expected.message) << expression;
    EXPECT_EQ(error.text, expected.text) << expression;
  }
  // A width of 0 prints in 1 character, 200 in 20; decimals stay below the width.
  Column(1, "[55]", 0, 5);
  Column(2, "[55]", 200, 40);
  CompiledLayout layout;
  CompileError error;
  ASSERT_TRUE(Compile({"[CONTACT]", "[T1] [T2]"}, &layout, &error)) << error.message;
  EXPECT_EQ(layout.columns[0].width, 1);
  EXPECT_EQ(layout.columns[0].decimals, 0);
  EXPECT_EQ(layout.columns[1].width, 20);
  EXPECT_EQ(layout.columns[1].decimals, 9);
}

}  // namespace
}  // namespace ov::reports
