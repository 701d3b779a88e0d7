// Stored letters from their text form: the header and page records at their offsets, the
// text written back unchanged, damaged page chains refused, and the mistakes the compiler
// names.

#include "tools/ovsetup/letter_definitions.h"

#include <gtest/gtest.h>

#include "records/letter_records.h"

namespace ov::setup {
namespace {

// In the form the writer gives (letters in name order).
constexpr char kLetters[] = R"(
letter ALL
description Every setting
folder SALES
form SHORT
margins 5 136
company-address
next NEXT 14
amount 12.50
word-processor 3
document DOCS\SALES\ALL.DOC
locked ABC
page 7
|[1]
|   Indented, then an empty line
|
|Grüße: code page 437
page 2
|Page [2]

letter PLAIN
page 1
)";

const FormLines kForms = {{"SHORT ", 4}, {"LETTER", 66}};

std::string Body(const std::string& text) {
  std::size_t at = 0;
  while (text.compare(at, 1, "#") == 0) at = text.find('\n', at) + 1;
  return text.substr(at);
}

std::string TextAt(const std::vector<Byte>& record, std::size_t offset, std::size_t width) {
  return std::string(record.begin() + offset, record.begin() + offset + width);
}

int WordAt(const std::vector<Byte>& record, std::size_t offset) {
  return DecodeFixed16(ConstByteSpan(record).subspan(offset, 2));
}

TEST(LetterDefinitionsTest, RecordsHoldTheSettingsAndTextComesBackTheSame) {
  LetterRecords records;
  ASSERT_EQ(ParseLetterDefinitions(kLetters, kForms, &records), "");
  ASSERT_EQ(records.headers.size(), 2u);
  const std::vector<Byte>& h = records.headers["LALL   "];
  ASSERT_EQ(h.size(), 704u);
  EXPECT_EQ(WordAt(h, 0), 704);
  EXPECT_EQ(TextAt(h, 2, 7), "LALL   ");
  EXPECT_EQ(TextAt(h, 9, 13), "Every setting");
  EXPECT_EQ(TextAt(h, 39, 6), "SHORT ");
  EXPECT_EQ(WordAt(h, 45), 5);
  EXPECT_EQ(WordAt(h, 47), 136);
  EXPECT_EQ(WordAt(h, 49), 7);  // first page: the first in reading order
  EXPECT_EQ(WordAt(h, 51), 2);  // last page
  EXPECT_EQ(h[53], 'Y');
  EXPECT_EQ(TextAt(h, 54, 6), "NEXT  ");
  EXPECT_EQ(WordAt(h, 60), 14);
  EXPECT_EQ(h[62], '3');
  EXPECT_EQ(TextAt(h, 63, 41), "DOCS\\SALES\\ALL.DOC" + std::string(23, '\0'));
  EXPECT_EQ(layout::GetDouble(h, records::LetterField("amount")), 12.5);
  EXPECT_EQ(TextAt(h, 112, 6), "SALES ");
  EXPECT_EQ(TextAt(h, 651, 4), std::string("YABC", 4));

  // Pages linked in reading order, each with the form's four lines; ü is byte 0x81.
  const std::vector<Byte>& seven = records.pages["LALL   07"];
  EXPECT_EQ(WordAt(seven, 11), 0);
  EXPECT_EQ(WordAt(seven, 13), 2);
  std::string lines;
  for (const char* line : {"[1]", "   Indented, then an empty line", "",
                           "Gr\x81\xE1"
                           "e: code page 437"}) {
    lines += std::string(line) + '\0';
  }
  EXPECT_EQ(TextAt(seven, 15, seven.size() - 15), lines);
  EXPECT_EQ(WordAt(seven, 0), 15 + lines.size());
  const std::vector<Byte>& two = records.pages["LALL   02"];
  EXPECT_EQ(WordAt(two, 11), 7);
  EXPECT_EQ(WordAt(two, 13), 0);
  EXPECT_EQ(TextAt(two, 15, two.size() - 15), std::string("Page [2]\0\0\0\0", 12));

  // A letter without a form keeps its pages' own lines; a new letter's margins and code.
  const std::vector<Byte>& plain = records.headers["LPLAIN "];
  EXPECT_EQ(WordAt(plain, 45), 8);
  EXPECT_EQ(WordAt(plain, 47), 73);
  EXPECT_EQ(plain[62], ' ');
  EXPECT_EQ(plain[651], 0);
  EXPECT_EQ(TextAt(records.pages["LPLAIN 01"], 0, 15), std::string("\x0f\0LPLAIN 01\0\0\0\0", 15));

  std::string error;
  EXPECT_EQ(Body(LetterDefinitionsText(records, &error)), kLetters);
  EXPECT_EQ(error, "");
}

TEST(LetterDefinitionsTest, DamagedPageChainsAreNamed) {
  const auto page = [](int number, int previous, int next) {
    return records::PackPage(records::PageKey("LBAD   ", number), previous, next, {"text"});
  };
  const struct {
    std::vector<std::vector<Byte>> pages;
    const char* error;
  } cases[] = {
      {{page(1, 0, 2), page(2, 1, 1)}, "letter BAD: the page chain is broken at page 1"},
      {{page(1, 0, 3)}, "letter BAD: the page chain is broken at page 3"},
      {{page(1, 0, 120)}, "letter BAD: the page chain is broken at page 120"},
      {{page(1, 0, 0), page(5, 0, 0)}, "letter BAD: pages that its page chain does not reach"},
  };
  for (const auto& c : cases) {
    LetterRecords records;
    const auto header = records::NewLetterHeader("BAD", ' ');
    records.headers["LBAD   "].assign(header.begin(), header.end());
    for (const std::vector<Byte>& p : c.pages) {
      records.pages[std::string(p.begin() + 2, p.begin() + 11)] = p;
    }
    std::string error;
    EXPECT_EQ(LetterDefinitionsText(records, &error), "");
    EXPECT_EQ(error, c.error);
  }
  LetterRecords orphan;
  orphan.pages["LNONE  01"] = page(1, 0, 0);
  std::string error;
  (void)LetterDefinitionsText(orphan, &error);
  EXPECT_EQ(error, "page LNONE  01 belongs to no letter");
}

TEST(LetterDefinitionsTest, MistakesAreNamedWithTheirLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"description x\n", "line 1: a letter begins with \"letter NAME\""},
      {"|text\n", "line 1: the lines of a page come after its page line"},
      {"letter SEVENCH\n", "line 1: a letter name has 1 to 6 characters"},
      {"letter A\nletter A\n", "line 2: letter A is defined twice"},
      {"letter A\ncolour red\n", "line 2: unknown setting: colour"},
      {"letter A\nform A4\n", "line 2: no form A4 in PARM.SYS"},
      {"letter A\ndescription x\ndescription y\n", "line 3: description is given twice"},
      {"letter A\ndescription Thirty-one characters: too many\n",
       "line 2: description has at most 30 characters"},
      {"letter A\nmargins 20 10\n",
       "line 2: margins takes the left and the right margin column, 1 <= left <= right, at "
       "most 132 columns apart"},
      {"letter A\nmargins 1 133\n",
       "line 2: margins takes the left and the right margin column, 1 <= left <= right, at "
       "most 132 columns apart"},
      {"letter A\nnext B\n",
       "line 2: next takes the name of the next letter and the days to it "
       "(0-32767)"},
      {"letter A\namount ten\n", "line 2: amount takes a number"},
      {"letter A\npage 0\n", "line 2: page takes a page number 1-99"},
      {"letter A\npage 1\npage 1\n", "line 3: page 1 is given twice"},
      {"letter A\npage 1\nform LETTER\n",
       "line 3: the letter's settings come before its pages; not a line of a page: form"},
      {"letter A\nform SHORT\npage 1\n|1\n|2\n|3\n|4\n|5\n",
       "line 8: page 1 has more than 4 lines, the lines per page of its form"},
      {"letter A\npage 1\n|\x01\n", "line 3: not text of code page 437: \x01"},
  };
  for (const auto& c : cases) {
    LetterRecords records;
    EXPECT_EQ(ParseLetterDefinitions(c.text, kForms, &records), c.error) << c.text;
  }
  LetterRecords records;
  const std::string wide = "letter A\npage 1\n|" + std::string(133, 'x') + "\n";
  EXPECT_EQ(ParseLetterDefinitions(wide, kForms, &records),
            "line 3: a line of a page has at most 132 characters");
}

}  // namespace
}  // namespace ov::setup
