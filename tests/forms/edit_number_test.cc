#include <gtest/gtest.h>

#include <string>

#include "editor_fixture.h"
#include "forms/editors.h"

namespace ov::forms {
namespace {

using namespace console;

constexpr int kRow = 7, kColumn = 20;

class EditNumberTest : public EditorTest {
 protected:
  KeyCode Edit(double& value, int digits, int decimals, std::string_view typed) {
    Type(typed);
    return EditNumber(value, kRow, kColumn, digits, decimals);
  }
};

TEST_F(EditNumberTest, TypedNumbers) {
  struct Case {
    double before;
    int digits, decimals;
    std::string typed;
    double after;
    KeyCode key;
  } const cases[] = {
      {0, 5, 0, "42" + kEnter, 42, kKeyEnter},
      {0, 7, 2, "1,234.5" + kEnter, 1234.5, kKeyEnter},
      {0, 5, 0, "-17" + kTab, -17, kKeyTab},     // the rest of the text ends at a blank
      {0, 5, 0, "5x7" + kEnter, 7, kKeyEnter},   // a refused key goes back to the start
      {0, 3, 0, "12.5" + kEnter, 5, kKeyEnter},  // ... as does a point without decimals
      {99, 3, 0, kBks, 99, kKeyLeft},            // leaving backwards
      {99, 3, 0, kLft, 99, kKeyLeft},
      {1.23456, 3, 2, kEnter, 1.23456, kKeyEnter},  // an untouched text keeps the value
      {3e9, 7, 2, kEsc, 3e9, kKeyEsc},              // ... even shown as asterisks
      {0, 5, 0, "-" + kEnter, 0, kKeyEnter},        // no number reads as 0
  };
  for (const Case& c : cases) {
    double value = c.before;
    EXPECT_EQ(Edit(value, c.digits, c.decimals, c.typed), c.key) << c.typed;
    EXPECT_EQ(value, c.after) << c.typed;
  }
}

TEST_F(EditNumberTest, TooManyDigitsAskAndEditAgain) {
  struct Case {
    int digits, decimals;
    std::string wrong;
    const char* message;
    std::string right;
    double after;
  } const cases[] = {
      {3, 0, "1234", "Wrong number: 3 digits", "12" + kEnter, 12},
      {5, 2, "1.234" + kEnter, "Wrong number: 5 digits and 2 decimals", "2.5" + kEnter, 2.5},
      {5, 2, "1.2.3" + kEnter, "Wrong number: 5 digits and 2 decimals", "7" + kEnter, 7},
      {5, 2, "--3" + kEnter, "Wrong number: 5 digits and 2 decimals", "7" + kEnter, 7},
  };
  for (const Case& c : cases) {
    double value = 0;
    // The answer to the message is any key; then the old value is edited again.
    EXPECT_EQ(Edit(value, c.digits, c.decimals, c.wrong + " " + c.right), kKeyEnter);
    EXPECT_TRUE(Showed(c.message)) << c.wrong;
    EXPECT_EQ(value, c.after) << c.wrong;
  }
}

TEST_F(EditNumberTest, TheFieldShowsTheFormattedValue) {
  double value = 1234567.891;
  TypedKeys& keys = Type(kEsc);
  EditNumber(value, kRow, kColumn, 7, 2);
  EXPECT_EQ(keys.Row(0, kRow, kColumn, kColumn + 12), " 1,234,567.89");
  EXPECT_EQ(Attributes(kRow, kColumn, kColumn + 12), std::string(13, 'H'));

  value = 0;
  Edit(value, 5, 0, "42" + kEnter);
  EXPECT_EQ(Text(kRow, kColumn, kColumn + 6), "     42");
}

}  // namespace
}  // namespace ov::forms
