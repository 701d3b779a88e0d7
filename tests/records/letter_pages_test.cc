#include "records/letter_pages.h"

#include <gtest/gtest.h>

#include "records/letter_records.h"
#include "records/records_fixture.h"

namespace ov::records {
namespace {

class LetterPagesTest : public RecordsTest {
 protected:
  LetterPagesTest() {
    p5_ = Open("P5.DAT", 7, 704, 704);
    p6_ = Open("P6.DAT", 9, kPageBufferSize, 15);
    header_ = NewLetterHeader("WELCOM", ' ');
  }

  // Stores page `number` with its links and one line naming it.
  void Put(int number, int previous, int next) {
    const std::string key = PageKey(LetterKey("WELCOM"), number);
    ASSERT_EQ(store::WriteRecord(p6_, key,
                                 PackPage(key, previous, next, {"page " + std::to_string(number)})),
              0);
  }

  // The chain as text: the page numbers read, then the status.
  std::string Chain(int first) {
    layout::PutWord(header_, LetterField("first page"), static_cast<std::uint16_t>(first));
    std::vector<StoredPage> pages;
    const ChainStatus status = ReadPageChain(p6_, header_, 3, &pages);
    std::string text;
    for (const StoredPage& page : pages) text += std::to_string(page.number) + " ";
    return text + (status == ChainStatus::kComplete  ? "complete"
                   : status == ChainStatus::kMissing ? "missing"
                                                     : "broken");
  }

  store::Handle p5_ = 0, p6_ = 0;
  std::array<Byte, kLetterHeaderSize> header_{};
};

TEST_F(LetterPagesTest, ChainIsWalkedInLinkOrderAndDamageStopsIt) {
  Put(3, 0, 7);
  Put(7, 3, 5);
  Put(5, 7, 0);
  Put(10, 0, 11);
  Put(11, 10, 12);
  Put(12, 11, 10);  // back to the first: a circle
  Put(20, 0, 21);   // 21 is not stored
  Put(30, 0, 130);  // a link past the last page number
  Put(40, 0, 40);   // a page linked to itself
  const struct {
    int first;
    const char* chain;
  } cases[] = {
      {3, "3 7 5 complete"}, {10, "10 11 12 broken"}, {20, "20 missing"}, {30, "30 broken"},
      {40, "40 broken"},     {0, "complete"},         {55, "missing"},
  };
  for (const auto& c : cases) EXPECT_EQ(Chain(c.first), c.chain) << "first page " << c.first;
}

TEST_F(LetterPagesTest, PagesRoundTripWithinTheirBounds) {
  std::vector<std::string> lines = {"Dear [31],  ", "", "   indented", std::string(140, 'x')};
  std::vector<Byte> page = PackPage("LWELCOM01", 0, 2, lines);
  EXPECT_EQ(DecodeFixed16(page), page.size());
  EXPECT_EQ(page.size(), 15 + 11 + 1 + 12 + 133);
  std::vector<std::string> back = PageLines(page, 6);
  EXPECT_EQ(back, (std::vector<std::string>{"Dear [31],", "", "   indented", std::string(132, 'x'),
                                            "", ""}));
  // A full page of full lines stays within the largest record, losing only its last bytes.
  page = PackPage("LWELCOM01", 0, 0, std::vector<std::string>(150, std::string(132, 'y')));
  EXPECT_EQ(page.size(), kPageBufferSize);
  back = PageLines(page, 200);
  ASSERT_EQ(back.size(), 100u);
  EXPECT_EQ(back[0], std::string(132, 'y'));
  EXPECT_EQ(back[99], std::string(127, 'y'));
  // A record whose envelope claims more than its bytes is read only to its end.
  page.resize(40);
  EXPECT_EQ(PageLines(page, 2), (std::vector<std::string>{std::string(25, 'y'), ""}));
}

TEST_F(LetterPagesTest, WritingPagesKeepsLinksAndMovesTheHeaderEnds) {
  const std::string letter = LetterKey("WELCOM");
  EXPECT_EQ(FreePageNumber(p6_, letter), 1);
  WritePage(p5_, p6_, header_, {1, 0, 2, {"one"}});
  WritePage(p5_, p6_, header_, {2, 1, 0, {"two"}});
  EXPECT_EQ(layout::GetWord(header_, LetterField("first page")), 1);
  EXPECT_EQ(layout::GetWord(header_, LetterField("last page")), 2);
  // Writing page 1 again with other links keeps the stored ones.
  WritePage(p5_, p6_, header_, {1, 0, 0, {"one again"}});
  StoredPage page;
  ASSERT_TRUE(ReadPage(p6_, letter, 1, 2, &page));
  EXPECT_EQ(page.next, 2);
  EXPECT_EQ(page.lines, (std::vector<std::string>{"one again", ""}));
  EXPECT_EQ(layout::GetWord(header_, LetterField("last page")), 2);
  EXPECT_EQ(FreePageNumber(p6_, letter), 3);
  EXPECT_EQ(CountPages(p6_, letter), 2);
  EXPECT_EQ(CountPages(p6_, LetterKey("OTHER")), 0);
  std::array<Byte, kLetterHeaderSize> stored{};
  ASSERT_EQ(store::ReadRecord(p5_, letter, stored), 0);
  EXPECT_EQ(stored, header_);
  EXPECT_FALSE(ReadPage(p6_, letter, 9, 2, &page));
  EXPECT_EQ(page.lines, (std::vector<std::string>{"", ""}));
}

}  // namespace
}  // namespace ov::records
