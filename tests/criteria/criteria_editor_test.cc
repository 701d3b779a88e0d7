// The criteria editor under keys typed as a user types them: conditions entered column by
// column, defaults and refusals of operators, deleting and inserting lines, and the check
// by compiling on F10.

#include "criteria/criteria_editor.h"

#include <gtest/gtest.h>

#include <cstring>

#include "forms/field_types.h"
#include "forms/forms_fixture.h"

namespace ov::criteria {
namespace {

using layout::Named;

records::DictionaryBlock Dictionary() {
  struct Entry {
    const char* name;
    int type, length, decimals, position;
  };
  // Fields 21 to 24.
  const Entry entries[] = {{"Company Name", forms::kAlpha, 30, 0, 10},
                           {"Amount", forms::kDollar, 10, 2, 100},
                           {"Birthday", forms::kDate, 8, 0, 200},
                           {"State", forms::kCodedUpper, 2, 0, 230}};
  records::DictionaryBlock block{};
  layout::PutWord(block, Named(records::kFieldDictionaryLayout, "entry count"), std::size(entries));
  for (std::size_t k = 0; k < std::size(entries); ++k) {
    ByteSpan e =
        layout::Bytes(ByteSpan(block), Named(records::kFieldDictionaryLayout, "entries"), k);
    layout::PutText(e, Named(records::kFieldEntryLayout, "name"), entries[k].name);
    layout::PutByte(e, Named(records::kFieldEntryLayout, "type"), entries[k].type);
    layout::PutByte(e, Named(records::kFieldEntryLayout, "length"), entries[k].length);
    layout::PutByte(e, Named(records::kFieldEntryLayout, "decimals"), entries[k].decimals);
    layout::PutWord(e, Named(records::kFieldEntryLayout, "position"), entries[k].position);
  }
  records::ExtendDictionary(block, true);
  return block;
}

class CriteriaEditorTest : public forms::FormsTest {
 protected:
  EditorEnd Edit(const std::string& script, bool named = false) {
    forms::UserKeys keys(forms::ScriptedKeys(script));
    ui::SetKeySource(&keys);
    const EditorEnd end = EditCriteria(criteria_, dictionary_, named);
    ui::SetKeySource(nullptr);
    return end;
  }
  std::string Expression() const {
    std::string t(criteria_.expression.begin(), criteria_.expression.end());
    return t.substr(0, t.find_last_not_of(' ') + 1);
  }
  std::string Value(int i) const {
    const auto& v = criteria_.conditions[i].value;
    std::string t(v.begin(), v.end());
    return t.substr(0, t.find_last_not_of(' ') + 1);
  }
  double Number(int i) const {
    return layout::GetDouble(criteria_.conditions[i].value, {"v", 0, 8, layout::Kind::kDouble});
  }

  records::DictionaryBlock dictionary_ = Dictionary();
  Criteria criteria_ = [] {
    Criteria c;
    c.expression.fill(' ');
    c.classes.fill(' ');
    return c;
  }();
};

TEST_F(CriteriaEditorTest, ConditionsEnteredColumnByColumnAndCheckedOnF10) {
  // The expression; A: State, operator left blank (PM), NY; B: Amount, GE, 100.
  EXPECT_EQ(Edit("A AND B<ENTER>24<ENTER><ENTER>NY<ENTER>22<ENTER>GE100<ENTER><F10>"),
            EditorEnd::kChecked);
  EXPECT_EQ(Expression(), "A AND B");
  EXPECT_EQ(criteria_.conditions[0].field, 24);
  EXPECT_EQ(criteria_.conditions[0].op, "PM");
  EXPECT_EQ(Value(0), "NY");
  EXPECT_EQ(criteria_.conditions[1].field, 22);
  EXPECT_EQ(criteria_.conditions[1].op, "GE");
  EXPECT_DOUBLE_EQ(Number(1), 100.0);
}

TEST_F(CriteriaEditorTest, NumericFieldsRefuseTextOperatorsAndDefaultToEqual) {
  // SF is no operator of a Dollar field: the operator is asked again; blank gives EQ.
  EXPECT_EQ(Edit("A<ENTER>22<ENTER>SF  5<ENTER><F10>"), EditorEnd::kChecked);
  EXPECT_EQ(criteria_.conditions[0].op, "EQ");
  EXPECT_DOUBLE_EQ(Number(0), 5.0);
}

TEST_F(CriteriaEditorTest, DeleteAndInsertLines) {
  criteria_.conditions[0] = {21, "PM", {}};
  criteria_.conditions[1] = {24, "EQ", {}};
  criteria_.conditions[2] = {23, "GT", {}};
  // On line A: F2 deletes it (B and C move up); F4 then inserts an empty line before them.
  EXPECT_EQ(Edit("<ENTER><F2><ESC>"), EditorEnd::kCancelled);
  EXPECT_EQ(criteria_.conditions[0].field, 24);
  EXPECT_EQ(criteria_.conditions[1].field, 23);
  EXPECT_EQ(criteria_.conditions[2].field, 0);
  EXPECT_EQ(Edit("<ENTER><F4><ESC>"), EditorEnd::kCancelled);
  EXPECT_EQ(criteria_.conditions[0].field, 0);
  EXPECT_EQ(criteria_.conditions[1].field, 24);
  // F2 on the expression clears everything.
  EXPECT_EQ(Edit("<F2><ESC>"), EditorEnd::kCancelled);
  EXPECT_EQ(criteria_.conditions[1].field, 0);
}

TEST_F(CriteriaEditorTest, CriteriaThatDoNotCompileKeepTheEditorOpen) {
  // A B: message 113 (any key), then Esc leaves; F5 leaves a named definition.
  EXPECT_EQ(Edit("A B<F10>-<ESC>"), EditorEnd::kCancelled);
  EXPECT_EQ(Edit("<F5><ESC>"), EditorEnd::kCancelled);  // not named: F5 does nothing
  EXPECT_EQ(Edit("<F5>", true), EditorEnd::kNamed);
}

}  // namespace
}  // namespace ov::criteria
