// How the picker names a field's type and how wide it shows it, with and without EUROPHON.

#include "dictionary/field_names.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace ov::dictionary {
namespace {

struct Case {
  int type, length, decimals;
  const char* name;
  int width;
  const char* euro_name;  // with EUROPHON set
  int euro_width;
};

TEST(FieldNamesTest, TypeNamesAndShownWidths) {
  const Case cases[] = {
      {0, 30, 0, "Alpha", 30, "Alpha", 30},
      {1, 12, 0, "ALPHA", 12, "ALPHA", 12},
      {2, 3, 0, "ALPHA, Coded", 3, "ALPHA, Coded", 3},
      {3, 4, 0, "ALPHA, Coded", 4, "ALPHA, Coded", 4},
      {4, 1, 0, "Logical", 1, "Logical", 1},
      {5, 5, 0, "Zoned", 5, "Zoned", 5},
      {6, 1, 0, "Integer", 2, "Integer", 2},
      {6, 4, 0, "Integer", 6, "Integer", 6},  // a thousands separator
      {6, 7, 0, "Integer", 10, "Integer", 10},
      {7, 5, 0, "Numeric", 7, "Numeric", 7},  // no point without decimals
      {7, 5, 2, "Numeric", 10, "Numeric", 10},
      {8, 7, 2, "Dollar", 12, "Dollar", 12},
      {8, 1, 2, "Dollar", 4, "Dollar", 4},
      {9, 8, 2, "Percent", 6, "Percent", 6},
      {10, 8, 0, "Date", 8, "Date", 8},
      {11, 20, 0, "Phone Number", 14, "Int'l Phone Number", 20},
      {12, 25, 0, "Int'l Phone Number", 25, "Int'l Phone Number", 25},
      {13, 4, 0, "Time", 5, "Time", 5},
      {14, 1, 0, "Tiny Integer", 3, "Tiny Integer", 3},
      {0, 0, 0, "Alpha", 0, "Alpha", 0},
      {6, 0, 0, "Integer", 1, "Integer", 1},
      {99, 6, 0, "", 6, "", 6},
  };
  for (const bool euro : {false, true}) {
    if (euro) {
      setenv("EUROPHON", "", 1);  // set counts, whatever the value
    } else {
      unsetenv("EUROPHON");
    }
    for (const Case& c : cases) {
      records::FieldEntry entry;
      entry.type = c.type;
      entry.length = c.length;
      entry.decimals = c.decimals;
      EXPECT_EQ(TypeName(c.type), euro ? c.euro_name : c.name) << c.type << " " << euro;
      EXPECT_EQ(ShownWidth(entry), euro ? c.euro_width : c.width)
          << c.type << "/" << c.length << " " << euro;
    }
  }
  unsetenv("EUROPHON");
}

}  // namespace
}  // namespace ov::dictionary
