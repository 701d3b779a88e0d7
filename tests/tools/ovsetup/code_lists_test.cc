// CODES.SYS from its text form: the installed lists.txt read and written back unchanged, the
// entries where a code lookup of CODES.SYS finds them, and bad lines named.

#include "tools/ovsetup/code_lists.h"

#include <gtest/gtest.h>

#include "forms/code_list.h"
#include "tools/ovsetup/catalogue_text.h"

namespace ov::setup {
namespace {

TEST(CodeListsTest, InstalledListsRoundTrip) {
  std::string text;
  ASSERT_TRUE(ReadTextFile(std::string(OV_SOURCE_DIR) + "/data/lists.txt", &text));
  CodeLists lists;
  ASSERT_EQ(ParseCodeLists(text, &lists), "");
  CodeLists again;
  ASSERT_EQ(ParseCodeLists(CodeListsText(lists), &again), "");
  EXPECT_EQ(again, lists);

  // The "Tests" of a find offer every condition, the tests of numbers the six that compare.
  for (const char* test : {"PM", "NE", "GT", "LT", "GE", "LE", "EQ", "NF", "SF"}) {
    EXPECT_TRUE(lists.contains(std::string("T") + test)) << test;
  }
  int numbers = 0;
  for (const auto& [key, entry] : lists) numbers += key[0] == 'N';
  EXPECT_EQ(numbers, 6);
  EXPECT_FALSE(lists.contains("NPM"));

  // The list shows as much of a description as its prefix allows: no description is cut.
  const std::vector<Byte>& pm = lists["TPM"];
  ASSERT_EQ(pm.size(), static_cast<std::size_t>(kCodeListEntrySize));
  EXPECT_EQ(DecodeFixed16(pm), kCodeListEntrySize);
  EXPECT_EQ(std::string(pm.begin() + 2, pm.begin() + 6), std::string("TPM\0", 4));
  for (const auto& [key, entry] : lists) {
    const forms::CodeLookup lookup{
        kCodeListFileName, key.substr(0, 1), kCodeListDescriptionOffset, 0, 0, 0};
    const std::string shown(
        entry.begin() + kCodeListDescriptionOffset,
        entry.begin() + kCodeListDescriptionOffset + forms::DescriptionWidth(lookup));
    const std::string whole(entry.begin() + kCodeListDescriptionOffset, entry.end());
    EXPECT_LE(whole.find_last_not_of(std::string(" \0", 2)) + 1, shown.size()) << key;
  }
}

TEST(CodeListsTest, BadLinesAreNamed) {
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {"T | PM", "line 1: an entry has 3 columns"},
      {"TT | PM | Partial", "line 1: the prefix is one character"},
      {"T |  | Nothing", "line 1: a code has 1 to 11"},
      {"T | ABCDEFGHIJKL | Long", "line 1: a code has 1 to 11"},
      {"T | PM | " + std::string(61, 'x'), "line 1: a description has at most 60"},
      {"# tests\nT | PM | a\nT | PM | b", "line 3: the entry TPM is given twice"},
  };
  for (const auto& c : cases) {
    CodeLists lists;
    const std::string result = ParseCodeLists(c.text, &lists);
    EXPECT_EQ(result.rfind(c.message, 0), 0u) << c.text << ": " << result;
  }
}

}  // namespace
}  // namespace ov::setup
