#include "settings/printer_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "testing/temp_dir.h"

namespace ov::settings {
namespace {

PrinterTable Unchanged() {
  PrinterTable table;
  table.fill('?');
  return table;
}

std::string Line(int character, const std::string& rest) {
  return std::string(1, static_cast<char>(character)) + rest;
}

TEST(PrinterTableTest, LinesChangeTheirEntries) {
  struct Case {
    std::string text;
    int entry;  // the character whose entry changes, 0 for none
    int byte;
  };
  const Case cases[] = {
      {Line(130, "=68\n"), 130, 'D'},
      {Line(159, "=300\n"), 159, 300 & 0xff},  // the number's low byte
      {Line(128, "=65\r\n"), 128, 'A'},        // DOS line ends
      {Line(200, "=68\n"), 0, 0},              // not 128-159
      {Line(127, "=68\n"), 0, 0},
      {Line(131, "=0\n"), 0, 0},  // 0 changes nothing
      {Line(132, "=68"), 0, 0},   // a last line without a line end
      {Line(133, "68\n"), 0, 0},  // no "="
      {Line(134, "=x\n"), 0, 0},  // no number
  };
  for (const Case& c : cases) {
    PrinterTable table = Unchanged();
    ApplyPrinterDriver(c.text, &table);
    PrinterTable expected = Unchanged();
    if (c.entry != 0)
      expected[c.entry - kFirstPrinterCharacter] = static_cast<std::uint8_t>(c.byte);
    EXPECT_EQ(table, expected) << "line for character "
                               << int(static_cast<unsigned char>(c.text[0]));
  }
}

TEST(PrinterTableTest, SeveralLinesAndTheLastWithoutLineEnd) {
  PrinterTable table = Unchanged();
  ApplyPrinterDriver(Line(129, "=117\n") + Line(130, "=101\n") + Line(131, "=97"), &table);
  EXPECT_EQ(table[1], 'u');
  EXPECT_EQ(table[2], 'e');
  EXPECT_EQ(table[3], '?');
}

TEST(PrinterTableTest, LoadsPrinterDrvOfTheCurrentDirectory) {
  ov::testing::TempDir dir;
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  EXPECT_EQ(LoadPrinterTable(), Unchanged());  // no printer.drv

  std::ofstream(dir / "printer.drv", std::ios::binary) << Line(130, "=68\n");
  PrinterTable expected = Unchanged();
  expected[2] = 'D';
  EXPECT_EQ(LoadPrinterTable(), expected);
}

}  // namespace
}  // namespace ov::settings
