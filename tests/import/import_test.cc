// Imports in process on the demo installation.

#include <gtest/gtest.h>

#include "forms/dates.h"
#include "import/import_fixture.h"

namespace ov::import {
namespace {

TEST_F(ImportTest, CsvAddsContactsWithTheirCompaniesThenUpdatesThemAsDuplicates) {
  DefineImports(
      "import NEWCON\nmode 4\nfile SALES\\NEWCONTS.CSV\nlayout CSV\nsalutation\nduplicates\n"
      "email 51\nnotes 61\n");
  const std::size_t before = Contacts().size();
  const ImportOutcome first = Import("NEWCON");
  ASSERT_EQ(first.error, "");
  EXPECT_EQ(first.counters.read, 50);
  EXPECT_EQ(first.counters.added, 50);
  EXPECT_EQ(first.counters.rejected, 0);
  EXPECT_EQ(Contacts().size(), before + 50);
  auto by_mail = ByText(kEmail, 40);
  const selection::Contact& rita = by_mail.at("rita.gray@acme.example");
  EXPECT_EQ(Trim(rita.Text(kTitle, 30)), "Head of Purchasing, East");
  EXPECT_EQ(Trim(rita.Text(kNotes, 240)), "Prefers e-mail Call after 2 pm");
  EXPECT_EQ(Trim(rita.Text(kSalutation, 30)), "Rita");
  EXPECT_EQ(rita.Text(kPhone, 10), "4462929028");
  EXPECT_EQ(rita.Text(kImportDate, 8), forms::DateText(forms::Today()));
  EXPECT_NE(Trim(rita.Text(kCompanyNumber, 10)), "");
  EXPECT_EQ(rita.Text(kUsesCompany, 1), "Y");

  const ImportOutcome second = Import("NEWCON");
  ASSERT_EQ(second.error, "");
  EXPECT_EQ(second.counters.added, 0);
  EXPECT_EQ(second.counters.updated, 50);
  EXPECT_EQ(Contacts().size(), before + 50);
}

}  // namespace
}  // namespace ov::import
