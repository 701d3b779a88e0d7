// printer.drv from its text form: read as start-up reads it, written back unchanged, and bad
// lines named.

#include "tools/ovsetup/printer_driver.h"

#include <gtest/gtest.h>

#include "settings/printer_table.h"
#include "tools/ovsetup/catalogue_text.h"

namespace ov::setup {
namespace {

TEST(PrinterDriverTest, InstalledTableReadsAndRoundTrips) {
  std::string text, driver;
  ASSERT_TRUE(ReadTextFile(std::string(OV_SOURCE_DIR) + "/data/printer.txt", &text));
  ASSERT_EQ(ParsePrinterDriver(text, &driver), "");
  settings::PrinterTable table;
  table.fill('?');
  settings::ApplyPrinterDriver(driver, &table);
  EXPECT_EQ(table[0x80 - 128], 'C');  // C cedilla
  EXPECT_EQ(table[0x82 - 128], 'e');  // e acute
  EXPECT_EQ(std::count(table.begin(), table.end(), '?'), 0);

  std::string again;
  ASSERT_EQ(ParsePrinterDriver(PrinterDriverText(driver), &again), "");
  EXPECT_EQ(again, driver);
}

TEST(PrinterDriverTest, BadLinesAreNamed) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"é=101\nA=65", "line 2: a line is C=N"},
      {"é", "line 1: a line is C=N"},
      {"á=97", "line 1: a line is C=N"},  // code page 437 160, past the table
      {"é=0", "line 1: N is a number from 1 to 255"},
      {"é=256", "line 1: N is a number from 1 to 255"},
  };
  for (const auto& c : cases) {
    std::string driver;
    const std::string result = ParsePrinterDriver(c.text, &driver);
    EXPECT_EQ(result.rfind(c.message, 0), 0u) << c.text << ": " << result;
  }
}

}  // namespace
}  // namespace ov::setup
