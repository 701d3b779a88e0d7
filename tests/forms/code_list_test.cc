#include "forms/code_list.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "forms/code_list_label.h"
#include "forms_fixture.h"

namespace ov::forms {
namespace {

// Codes C01 ... Cn of kind 0 described "Code 01" ..., and one code of kind 1 after them.
std::vector<std::pair<std::string, std::string>> NumberedCodes(int n) {
  std::vector<std::pair<std::string, std::string>> codes;
  for (int i = 1; i <= n; ++i) {
    char key[16], description[32];
    std::snprintf(key, sizeof key, "0C%02d", i);
    std::snprintf(description, sizeof description, "Code %02d", i);
    codes.emplace_back(key, description);
  }
  codes.emplace_back("1XYZ", "Another kind");
  return codes;
}

class CodeListTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    LoadForm({});
    console::SetCursor(5, 10);
  }

  // Runs the code list of kind 0 of P3.DAT on a 3-character value (empty to browse) with
  // these keys.
  CodeListResult Run(std::string_view keys, std::string* value) {
    typed_ = std::make_unique<UserKeys>(ScriptedKeys(keys));
    ui::SetKeySource(typed_.get());
    const CodeLookup lookup{"P3.DAT", "0", 12, 20, 0, 0};
    const ByteSpan bytes = value == nullptr
                               ? ByteSpan()
                               : ByteSpan(reinterpret_cast<Byte*>(value->data()), value->size());
    return CodeList(lookup, bytes, 3, "Activity Codes");
  }

  // The question on row 22 when key n was taken.
  std::string Question(std::size_t n) const { return RowText(typed_->ScreenAt(n), 22, 2, 39); }
  // The letter, code and description of list row i (0-16) when key n was taken.
  std::string ListRow(std::size_t n, int i) const {
    return RowText(typed_->ScreenAt(n), 4 + i, 42, 68);
  }

  std::unique_ptr<UserKeys> typed_;
};

constexpr std::string_view kChooseMore = "A letter chooses, PgUp goes back a pag";
constexpr std::string_view kChooseEnd = "End of the list: a letter chooses, PgU";

TEST_F(CodeListTest, SeventeenCodesFillAPageAndTheEndIsFoundWithTheNextKey) {
  MakeCodes(NumberedCodes(17));
  const std::string before = console::Video().Text();
  std::string value = "   ";
  CodeListResult result = Run("<ENTER><ESC>", &value);
  EXPECT_EQ(Question(0), kChooseMore);
  ExpectScreen("code_list_page", typed_->ScreenAt(0));
  // Any key but a letter or PgUp finds the end: the page stays shown, message 73 is asked.
  EXPECT_EQ(Question(1), kChooseEnd);
  EXPECT_EQ(ListRow(1, 16), "Q  C17 Code 17             ");
  EXPECT_TRUE(result.shown);
  EXPECT_EQ(result.key, 0);
  EXPECT_EQ(value, "   ");
  // The window is gone (the clock on row 2 aside).
  EXPECT_EQ(console::Video().Text().substr(console::Video().Text().find('\n', 300)),
            before.substr(before.find('\n', 300)));

  // At the end a letter still chooses.
  result = Run("<ENTER>c", &value);
  EXPECT_EQ(result.key, console::kKeyEnter);
  EXPECT_EQ(value, "C03");
}

TEST_F(CodeListTest, PgUpGoesBackAPageAndOnTheFirstPageShowsItAgain) {
  MakeCodes(NumberedCodes(40));
  std::string value = "   ";
  Run("<PGUP><PGDN><PGDN><PGUP><ESC>", &value);
  for (int i = 0; i < kCodeListRows; ++i) EXPECT_EQ(ListRow(1, i), ListRow(0, i)) << i;
  EXPECT_EQ(ListRow(2, 0), "A  C18 Code 18             ");
  EXPECT_EQ(ListRow(3, 0), "A  C35 Code 35             ");
  EXPECT_EQ(ListRow(3, 5), "F  C40 Code 40             ");
  EXPECT_EQ(ListRow(3, 6), std::string(27, ' '));
  EXPECT_EQ(Question(3), kChooseEnd);
  EXPECT_EQ(ListRow(4, 0), "A  C18 Code 18             ");
}

TEST_F(CodeListTest, TheLetterOfAnEmptyRowIsNoChoice) {
  MakeCodes(NumberedCodes(5));
  std::string value = "   ";
  CodeListResult result = Run("f", &value);
  EXPECT_EQ(Question(0), kChooseEnd);
  EXPECT_EQ(result.key, 0);
  EXPECT_EQ(value, "   ");
  result = Run("E", &value);
  EXPECT_EQ(result.key, console::kKeyEnter);
  EXPECT_EQ(value, "C05");
}

TEST_F(CodeListTest, WhereTheListStarts) {
  std::vector<std::pair<std::string, std::string>> codes = NumberedCodes(20);
  codes.emplace_back("0X", "Short code");
  MakeCodes(codes);
  struct Case {
    std::string value;
    std::string first_row;
    std::string value_after_esc;
  };
  const Case cases[] = {
      // A valid code filling the whole width: the table from its first code.
      {"C07", "A  C01 Code 01             ", "C07"},
      // A value that is no code: the codes beginning with it; Esc blanks the value.
      {"C1 ", "A  C10 Code 10             ", "   "},
      {"C2 ", "A  C20 Code 20             ", "   "},
      // A valid code shorter than the width: the codes beginning with it.
      {"X  ", "A  X   Short code          ", "X  "},
  };
  for (const Case& c : cases) {
    std::string value = c.value;
    Run("<ESC>", &value);
    EXPECT_EQ(ListRow(0, 0), c.first_row) << c.value;
    EXPECT_EQ(value, c.value_after_esc) << c.value;
  }
}

TEST_F(CodeListTest, NameSortListsAValidCodesTableByDescription) {
  MakeCodes({{"0C01", "Zulu"}, {"0C02", "Yankee"}, {"0C03", "X-ray"}, {"1XYZ", "Alpha"}});
  setenv("NAME-SORT", "", 1);
  std::string value = "C02";
  const CodeListResult result = Run("a", &value);
  EXPECT_EQ(ListRow(0, 0), "A  C03 X-ray               ");
  EXPECT_EQ(ListRow(0, 1), "B  C02 Yankee              ");
  EXPECT_EQ(ListRow(0, 2), "C  C01 Zulu                ");
  EXPECT_EQ(ListRow(0, 3), std::string(27, ' '));
  EXPECT_EQ(result.key, console::kKeyEnter);
  EXPECT_EQ(value, "C03");
  // Without it, code order.
  unsetenv("NAME-SORT");
  Run("<ESC>", &value);
  EXPECT_EQ(ListRow(0, 0), "A  C01 Zulu                ");
}

TEST_F(CodeListTest, BrowsingAndEmptyTables) {
  MakeCodes(NumberedCodes(2));
  CodeListResult result = Run("x", nullptr);
  EXPECT_EQ(RowText(typed_->ScreenAt(0), 4, 42, 68), "   C01 Code 01             ");
  EXPECT_EQ(Question(0), "Press any key to go on, or Esc to stop");
  EXPECT_EQ(typed_->taken(), 1u);
  EXPECT_TRUE(result.shown);

  std::string value = "   ";
  const CodeLookup other_kind{"P3.DAT", "5", 12, 20, 0, 0};
  typed_ = std::make_unique<UserKeys>(ScriptedKeys("x"));
  ui::SetKeySource(typed_.get());
  result = CodeList(other_kind, ByteSpan(reinterpret_cast<Byte*>(value.data()), 3), 3, "None");
  EXPECT_EQ(Question(0), "There is nothing to list              ");
  EXPECT_TRUE(result.shown);
  EXPECT_EQ(result.key, 0);

  const CodeLookup missing{"P9.DAT", "0", 12, 20, 0, 0};
  EXPECT_FALSE(CodeList(missing, {}, 3, "Missing").shown);
}

TEST(CodeListLabelTest, LabelsByFileAndPrefix) {
  struct Case {
    const char* file;
    const char* prefix;
    const char* label;  // null: unchanged
  };
  const Case cases[] = {
      {"P3.DAT", "0", "List        "},   {"P7.DAT", "", "List Tasks  "},
      {"P5.DAT", "E", "List Exports"},   {"P5.DAT", "I", "List Imports"},
      {"P5.DAT", "L", "List Letters"},   {"P5.DAT", "R", "List Reports"},
      {"P5.DAT", "X", "List Trnsfer"},   {"P5.DAT", "Q", nullptr},
      {"PARM.SYS", "F", "List Forms  "}, {"PARM.SYS", "P", "List Printer"},
      {"PARM.SYS", "Z", nullptr},        {"CODES.SYS", "A", "List Options"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> label = F7LabelFor({c.file, c.prefix});
    EXPECT_EQ(label.value_or("(unchanged)"), c.label ? c.label : "(unchanged)") << c.file;
  }
}

TEST(CodeListWidthTest, DescriptionWidths) {
  EXPECT_EQ(DescriptionWidth({"P3.DAT", "0", 12, 30}), 20);
  EXPECT_EQ(DescriptionWidth({"P5.DAT", "L", 9, 30}), 30);
  EXPECT_EQ(DescriptionWidth({"P5.DAT", "L", 9, 0}), 20);
  const std::pair<const char*, int> codes[] = {
      {"0", 30}, {"1", 23}, {"6", 13}, {"7", 54}, {"8", 22}, {"9", 51}, {"A", 47},
      {"B", 8},  {"C", 21}, {"D", 16}, {"H", 16}, {"W", 16}, {"F", 15}, {"Q", 60}};
  for (const auto& [prefix, width] : codes) {
    EXPECT_EQ(DescriptionWidth({"CODES.SYS", prefix, 12, 5}), width) << prefix;
  }
}

}  // namespace
}  // namespace ov::forms
