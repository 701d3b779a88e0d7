#include "forms/list_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "forms/field_types.h"
#include "forms/form.h"
#include "forms_fixture.h"
#include "ui/paint.h"

namespace ov::forms {
namespace {

using namespace std::literals;

class ListEditorTest : public FormsTest {
 protected:
  // Runs the form over one field from the keys; the key that ended it.
  KeyCode RunForm(std::string_view keys) {
    typed_ = std::make_unique<UserKeys>(ScriptedKeys(keys));
    ui::SetKeySource(typed_.get());
    FormCursor cursor;
    return Form(0, 0, 0, cursor, buffers_);
  }

  std::unique_ptr<UserKeys> typed_;
};

TEST_F(ListEditorTest, RepeatedFieldDeletesAndInsertsLines) {
  // Three Integer lines of 2 bytes. The editor's keys that end it give ENTER, so the form goes
  // on to field 1, where ESC ends it.
  LoadForm(
      {{.row = 6, .column = 10, .type = kInteger, .window_length = 5, .lines = 3, .name = "Counts"},
       {.row = 12, .column = 10, .type = kAlpha, .window_length = 5, .offset = 20}},
      {"Help", "", "", "", "", "", "", "", "", "Save"},
      "\x1b\x02\x06"
      "Counts:"sv);
  struct Case {
    std::string_view keys;
    std::string after;
  };
  const Case cases[] = {
      // Deleting the last of three lines leaves two lines and a zero-filled third.
      {"<END><F2><F10><ESC>", "\x01\x00\x02\x00\x00\x00"s},
      {"<F2><F10><ESC>", "\x02\x00\x03\x00\x00\x00"s},
      // Insert before line 1 an empty line, then type 7 into it.
      {"<DN><F4>7<ENTER><ESC>", "\x01\x00\x07\x00\x02\x00"s},
  };
  for (const Case& c : cases) {
    SetValue(0, "\x01\x00\x02\x00\x03\x00"s);
    ui::PaintScreen();
    EXPECT_EQ(RunForm(c.keys), console::kKeyEsc) << c.keys;
    EXPECT_EQ(Value(0, 6), c.after) << c.keys;
  }
  // The window while the last line was deleted, its labels on the function-key bar.
  SetValue(0, "\x01\x00\x02\x00\x03\x00"s);
  ui::PaintScreen();
  RunForm("<END><F2><F10><ESC>");
  ExpectScreen("repeated_field_deleted", typed_->ScreenAt(2));
  // Afterwards the screen's own labels are back, and line 0 stands at the field's place.
  EXPECT_EQ(Text(22, 2, 8), "F1 Help");
  EXPECT_EQ(Text(23, 62, 70), "F10 Save ");
  EXPECT_EQ(Text(6, 10, 16), "      1");
}

TEST_F(ListEditorTest, LineListEditsTheBlockInAWindow) {
  LoadForm({{.row = 6,
             .column = 10,
             .type = kLineList,
             .window_length = 20,
             .data_width = 30,
             .lines = 2,
             .name = "Notes"},
            {.row = 12, .column = 10, .type = kAlpha, .window_length = 5, .offset = 100}},
           {"Help", "", "", "", "", "", "", "", "", "Save"});
  SetValue(0, std::string(60, ' '));
  ui::PaintScreen();
  EXPECT_EQ(RunForm("Hello<ENTER>World<F10><ESC>"), console::kKeyEsc);
  EXPECT_EQ(Value(0, 60), "Hello" + std::string(25, ' ') + "World" + std::string(25, ' '));
  ExpectScreen("line_list", typed_->ScreenAt(11));
  EXPECT_EQ(Text(6, 10, 29), "Hello               ");
}

}  // namespace
}  // namespace ov::forms
