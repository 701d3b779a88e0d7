#include "forms/form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/code_list_label.h"
#include "forms/field_entry_checks.h"
#include "forms/field_types.h"
#include "forms/form_fields.h"
#include "forms_fixture.h"
#include "testing/child_process.h"
#include "testing/programs.h"
#include "tools/ovsetup/help_pages.h"
#include "ui/paint.h"
#include "ui/screen_writer.h"

namespace ov::forms {
namespace {

using namespace std::literals;

// Six Alpha fields of 8 characters in two columns; the last one is only shown.
//   row 5:  f0 (column 10)   f1 (column 40)
//   row 7:  f2               f3
//   row 9:  f4               f5 (input flag 0)
std::vector<FieldSpec> GridFields() {
  std::vector<FieldSpec> fields;
  for (int i = 0; i < 6; ++i) {
    FieldSpec f;
    f.row = 5 + 2 * (i / 2);
    f.column = i % 2 == 0 ? 10 : 40;
    f.type = kAlpha;
    f.window_length = 8;
    f.offset = 10 * i;
    f.input_flag = i == 5 ? 0 : 1;
    fields.push_back(f);
  }
  return fields;
}

class FormTest : public FormsTest {
 protected:
  // The fields the keys were typed in (by where the cursor stood) and the key that ended the
  // form: "3 0 ESC".
  std::string Visits(const std::vector<FieldSpec>& fields, std::string_view keys, int start,
                     int last = 0) {
    typed_ = std::make_unique<UserKeys>(ScriptedKeys(keys));
    ui::SetKeySource(typed_.get());
    FormCursor cursor;
    const KeyCode key = Form(0, last, start, cursor, buffers_);
    std::string visits;
    for (std::size_t n = 0; n < typed_->taken(); ++n) {
      const auto [row, column] = typed_->CursorAt(n);
      int field = -1;
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].row == row && column >= fields[i].column &&
            column < fields[i].column + fields[i].window_length) {
          field = static_cast<int>(i);
        }
      }
      visits += std::to_string(field) + " ";
    }
    return visits + console::KeyName(key);
  }

  std::unique_ptr<UserKeys> typed_;
};

TEST_F(FormTest, MovesByEveryKey) {
  LoadForm(GridFields(), {"", "", "Print"});
  struct Case {
    std::string_view keys;
    int start, last;
    std::string_view visits;
  };
  const Case cases[] = {
      // HOME goes to field a and the form goes on forwards from there.
      {"<HOME><ENTER><ESC>", 3, 0, "3 0 1 ESC"},
      // END on a last field with input flag 0 goes on backwards to the last one entered.
      {"<END><ESC>", 0, 5, "0 4 ESC"},
      // TAB: right on the row, else the first field of a lower row, else (last row) a.
      {"<TAB><TAB><TAB><TAB><TAB><ESC>", 0, 0, "0 1 2 3 4 0 ESC"},
      // SHFTTAB: left on the row, else the last field of a higher row, else b.
      {"<SHFTTAB><SHFTTAB><SHFTTAB><ESC>", 1, 0, "1 0 4 3 ESC"},
      // UP: the last field above not right of the cursor, else b.
      {"<UP><UP><UP><ESC>", 3, 0, "3 1 4 2 ESC"},
      // DN: the first field below in the same column, else the next field.
      {"<DN><DN><DN><ESC>", 1, 0, "1 3 4 0 ESC"},
      // ENTER forwards, LFT backwards, wrapping at both ends of the range.
      {"<ENTER><ENTER><LFT><LFT><ESC>", 3, 0, "3 4 0 4 3 ESC"},
      // F2 leaves at once; a key of 128 or more that is no move leaves with that key.
      {"<F2>", 2, 0, "2 F2"},
      {"<F9>", 2, 0, "2 F9"},
      // Shift+F3 on a screen whose F3 label is blank is an ordinary key; so it leaves.
      {"<SHFTF2>", 0, 0, "0 SHFTF2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Visits(GridFields(), c.keys, c.start, c.last), c.visits) << c.keys;
  }
}

TEST_F(FormTest, TypingAndMovingShowsTheValuesInPlace) {
  LoadForm(GridFields(), {"Help", "", "", "", "", "", "", "", "", "Save"},
           "\x1b\x02\x05Name:\x1b\x20\x05Town:"sv);
  SetValue(50, "shown   ");
  ui::PaintScreen();
  ShowFields(0, 0, buffers_);
  // TAB away from a field's first character moves the cursor 5 places in it; DN leaves it.
  EXPECT_EQ(Visits(GridFields(), "Smith<ENTER>Jo<TAB><DN>12345678<ESC>", 0),
            "0 0 0 0 0 0 1 1 1 1 3 3 3 3 3 3 3 3 4 ESC");
  ExpectScreen("form_typing");
  EXPECT_EQ(Value(0, 8), "Smith   ");
  EXPECT_EQ(Value(10, 8), "Jo      ");
  EXPECT_EQ(Value(30, 8), "12345678");
}

TEST_F(FormTest, HelpOnF1AndOnShiftWithALabelledKey) {
  WriteHelp(
      {{"FL-001", "", "", {"Help for the name field"}}, {"FK-003", "", "", {"Help for printing"}}});
  std::vector<FieldSpec> fields = GridFields();
  fields[0].help_id = "FL-001";
  LoadForm(fields, {"", "", "Print"});
  PutText(Field(ui::CurrentScreenBlock(), ui::kScreenKeyHelpIds + 2 * ui::kScreenKeyHelpIdWidth,
                ui::kScreenKeyHelpIdWidth),
          "FK-003");
  // Help shows its page and asks for a key; then the field is edited again.
  EXPECT_EQ(Visits(fields, "<F1>x<SHFTF3>x<ESC>", 0), "0 -1 0 -1 0 ESC");
  EXPECT_EQ(RowText(typed_->ScreenAt(1), 4, 1, 23), "Help for the name field");
  EXPECT_EQ(RowText(typed_->ScreenAt(3), 4, 1, 17), "Help for printing");
  EXPECT_EQ(RowText(typed_->ScreenAt(4), 4, 1, 23), std::string(23, ' '));
}

TEST_F(FormTest, AFieldWithCheckKind4OrMoreEndsTheFormAfterItIsEdited) {
  std::vector<FieldSpec> fields = GridFields();
  fields[2].check_kind = kCheckLeavesForm;
  LoadForm(fields);
  EXPECT_EQ(Visits(fields, "<ENTER><ENTER>", 1), "1 2 ENTER");
  FormCursor cursor;
  UserKeys typed(ScriptedKeys("<ENTER>"));
  ui::SetKeySource(&typed);
  EXPECT_EQ(Form(0, 0, 2, cursor, buffers_), console::kKeyEnter);
  EXPECT_EQ(cursor.edited, 2);
  EXPECT_EQ(cursor.next, 3);
}

TEST_F(FormTest, ARangeWithoutAFieldToEnterReturnsAtOnce) {
  std::vector<FieldSpec> fields = GridFields();
  for (FieldSpec& f : fields) f.input_flag = 0;
  LoadForm(fields);
  EXPECT_EQ(Visits(fields, "", 0), "F10");
  // As does a start beyond the last field.
  LoadForm(GridFields());
  EXPECT_EQ(Visits(fields, "", 6), "F10");
}

TEST_F(FormTest, UpOverAColumnOfShownFieldsStillReachesAFieldToEnter) {
  // Field 0 is entered; fields 1-3 stand above it in column 0 and are only shown. UP keeps
  // the cursor among them, so after passing each once the form goes on forwards.
  std::vector<FieldSpec> fields;
  fields.push_back({.row = 10, .column = 20, .type = kAlpha, .window_length = 4});
  for (int i = 1; i <= 3; ++i) {
    fields.push_back({.row = 10 - i,
                      .column = 0,
                      .type = kAlpha,
                      .window_length = 4,
                      .offset = 10 * i,
                      .input_flag = 0});
  }
  LoadForm(fields);
  EXPECT_EQ(Visits(fields, "<UP><ESC>", 0, 3), "0 0 ESC");
}

TEST_F(FormTest, ListChecksAndUnknownCodes) {
  MakeCodes({{"0AAA", "Call"}, {"0BBB", "Meeting"}});
  std::vector<FieldSpec> fields = {
      {.row = 5,
       .column = 10,
       .type = kAlphaUpper,
       .window_length = 2,
       .check_kind = kCheckList,
       .check_data = "/A/B/C/"s + '\0'},
      {.row = 7,
       .column = 10,
       .type = kAlphaUpper,
       .window_length = 3,
       .offset = 10,
       .check_kind = kCheckCode,
       .check_data = LookupData("P3.DAT", "0", 12, 20, 30, 7)},
      {.row = 9,
       .column = 10,
       .type = kAlphaUpper,
       .window_length = 3,
       .offset = 20,
       .check_kind = kCheckCodeShown,
       .check_data = LookupData("P3.DAT", "0", 12, 20, 30, 9)},
  };
  LoadForm(fields);
  ui::WriteCells(console::Video(), 9, 30, "old description     ", 7);
  // AB is refused and the field is edited again (a field ends when typing fills it); B
  // passes. An unknown code in the kind-1 field shows "Not Found" and keeps the cursor there;
  // BBB passes and shows its description. In the kind-5 field an unknown code is kept, with
  // an empty description, and the form ends after it (kind 4 or more).
  EXPECT_EQ(Visits(fields, "AB<ENTER>B<ENTER>QQQBBBXYZ", 0), "0 0 0 0 0 1 1 1 1 1 1 2 2 2 ENTER");
  EXPECT_EQ(RowText(typed_->ScreenAt(8), 7, 30, 49), "Not Found           ");
  EXPECT_EQ(Value(0, 2), "B ");
  EXPECT_EQ(Value(10, 3), "BBB");
  EXPECT_EQ(Text(7, 30, 49), "Meeting             ");
  EXPECT_EQ(Value(20, 3), "XYZ");
  EXPECT_EQ(Text(9, 30, 49), std::string(20, ' '));
}

TEST_F(FormTest, ListAndRangeChecks) {
  struct Case {
    FieldSpec field;
    std::string value;
    bool passes;
  };
  auto list = [](int input_flag) {
    return FieldSpec{.type = kAlpha,
                     .window_length = 3,
                     .input_flag = input_flag,
                     .check_kind = kCheckList,
                     .check_data = "/A/B/C/"s + '\0'};
  };
  auto range = [](int type) {
    double bounds[2] = {10, 20};
    std::string data(reinterpret_cast<const char*>(bounds), sizeof bounds);
    return FieldSpec{
        .type = type, .window_length = 5, .check_kind = kCheckRange, .check_data = data};
  };
  auto number = [](double x) { return std::string(reinterpret_cast<const char*>(&x), 8); };
  const Case cases[] = {
      {list(1), "B  ", true},
      {list(1), "AB ", false},
      {list(1), "D  ", false},
      {list(1), "   ", true},  // blank passes
      {list(0), "AB ", true},  // a field never entered is never checked
      {range(kNumeric), number(10), true},
      {range(kNumeric), number(20.5), false},
      {range(kInteger), "\x09\x00"s, false},
      {range(kInteger), "\x0f\x00"s, true},
      {range(kTinyInteger), "\x15"s, false},
      {range(kAlpha), "99999", true},  // text is never out of range
  };
  for (const Case& c : cases) {
    LoadForm({c.field});
    const FieldEntry entry(ui::FieldEntries(ConstByteSpan(ui::CurrentScreenBlock()))[0]);
    std::vector<Byte> value(c.value.begin(), c.value.end());
    const bool passes =
        c.field.check_kind == kCheckList ? ListCheck(entry, value) : RangeCheck(entry, value);
    EXPECT_EQ(passes, c.passes) << c.value;
  }
}

TEST_F(FormTest, F7LabelNamesTheListWhileALookupFieldIsCurrent) {
  MakeCodes({{"0AAA", "Call"}});
  std::vector<FieldSpec> fields = GridFields();
  fields[1].check_kind = kCheckCode;
  fields[1].check_data = LookupData("P3.DAT", "0", 12, 0, 0, 0);
  fields[2].check_kind = kCheckCode;
  fields[2].check_data = LookupData("PARM.SYS", "P", 12, 0, 0, 0);
  LoadForm(fields, {"", "", "", "", "", "", "Notes"});
  ui::PaintScreen();
  UserKeys typed(ScriptedKeys("<ENTER><ENTER><ENTER><ESC>"));
  ui::SetKeySource(&typed);
  FormCursor cursor;
  EXPECT_EQ(Form(0, 0, 0, cursor, buffers_), console::kKeyEsc);
  auto label = [&](std::size_t n) { return RowText(typed.ScreenAt(n), 23, 20, 31); };
  EXPECT_EQ(label(0), "Notes       ");  // field 0 has no lookup and keeps the label
  EXPECT_EQ(label(1), "List        ");  // P3
  EXPECT_EQ(label(2), "List Printer");  // PARM with prefix P
  EXPECT_EQ(label(3), "            ");  // no lookup: the label this form set is blanked
  EXPECT_EQ(Text(23, 20, 31), "Notes       ");
  EXPECT_EQ(F7Label(), "Notes       ");
}

TEST_F(FormTest, ShowBlankAndResetFields) {
  const double amount = 1234567.891;
  std::vector<FieldSpec> fields = {
      {.row = 4, .column = 10, .type = kAlpha, .window_length = 10, .name = "Name"},
      {.row = 5, .column = 10, .type = kNumeric, .window_length = 7, .data_width = 2, .offset = 20},
      {.row = 6,
       .column = 10,
       .type = kDate,
       .window_length = 8,
       .offset = 30,
       .default_value = "20240229"},
      {.row = 7,
       .column = 10,
       .type = kInteger,
       .window_length = 5,
       .offset = 40,
       .default_value = "\x2a\x00"s},
      {.row = 8, .column = 10, .type = kAlpha, .window_length = 6, .offset = 50, .input_flag = 0},
      {.row = 9, .column = 10, .type = kAlpha, .window_length = 6, .offset = 60, .input_flag = 2},
      {.row = 10, .column = 10, .type = kTime, .window_length = 4, .offset = 70},
      {.row = 11, .column = 10, .type = kTextBlock, .window_length = 12, .offset = 80, .lines = 2},
      {.row = 13,
       .column = 10,
       .type = kAlpha,
       .window_length = 5,
       .data_width = 12,
       .offset = 110},
  };
  LoadForm(fields, {"Help", "", "", "", "", "", "", "", "", "Save"},
           "\x1b\x02\x04Name:\x1b\x02\x05"
           "Amount:\x1b\x02\x06"
           "Date:"sv);
  SetValue(0, "Ada Lovel");
  SetValue(20, std::string(reinterpret_cast<const char*>(&amount), 8));
  SetValue(30, "19940231");
  SetValue(40, "\x39\x30"s);
  SetValue(50, "shown ");
  SetValue(60, "secret");
  SetValue(70, "0930");
  SetValue(80, "first line  second line ");
  SetValue(110, "scrolled text");
  ui::PaintScreen();
  ShowFields(0, 0, buffers_);
  ExpectScreen("show_fields");

  BlankFields(1);
  ExpectScreen("blank_fields");

  ResetFields(0, 0, buffers_);
  EXPECT_EQ(Value(0, 10), std::string(10, ' '));
  EXPECT_EQ(Value(20, 8), std::string(8, '\0'));
  EXPECT_EQ(Value(30, 8), "20240229");
  EXPECT_EQ(Value(40, 2), "\x2a\x00"s);
  EXPECT_EQ(Value(50, 6), "shown ");  // input flag 0: never reset
  EXPECT_EQ(Value(60, 6), "      ");
  EXPECT_EQ(Value(70, 4), "    ");
  EXPECT_EQ(Value(80, 24), std::string(24, ' '));
  // A value wider than its window is blanked to its whole width.
  EXPECT_EQ(Value(110, 13), std::string(12, ' ') + "t");
}

TEST_F(FormTest, WholeNumbersAreHeldToTheirTypesRange) {
  std::vector<FieldSpec> fields = {
      {.row = 5, .column = 10, .type = kInteger, .window_length = 5},
      {.row = 6, .column = 10, .type = kTinyInteger, .window_length = 3, .offset = 10},
      {.row = 7, .column = 10, .type = kInteger, .window_length = 5, .offset = 20},
  };
  LoadForm(fields);
  EXPECT_TRUE(Visits(fields, "99999<ENTER>999<ENTER>-1234<ENTER><ESC>", 0).ends_with("ESC"));
  EXPECT_EQ(DecodeSigned16(ConstByteSpan(storage_[0]).subspan(0)), 32767);
  EXPECT_EQ(storage_[0][10], 255);
  EXPECT_EQ(DecodeSigned16(ConstByteSpan(storage_[0]).subspan(20)), -1234);
}

TEST_F(FormTest, MoreThan100FieldEntriesEndTheProgramWithExitCode1) {
  const ov::testing::ChildOptions options{"", {"OV_CONSOLE=headless"}, "child.out"};
  ov::testing::ChildProcess child({ov::testing::ScreenChildPath(), "--screen", "form", "101"},
                                  options);
  child.CloseInput();
  EXPECT_EQ(child.Wait(), 1);
  // With 100 the form runs and waits for a key, which the empty input does not give.
  ov::testing::ChildProcess fine({ov::testing::ScreenChildPath(), "--screen", "form", "100"},
                                 options);
  fine.CloseInput();
  EXPECT_EQ(fine.Wait(), console::kExitInputExhausted);
}

}  // namespace
}  // namespace ov::forms
