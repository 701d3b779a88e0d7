/*
 * Checks report keys, the blank report header, the packing and unpacking of layout lines, and the
 * reading of the options kind, all on byte buffers in memory without opening a store.
 */
#include "records/report_records.h"

#include <gtest/gtest.h>

namespace ov::records {
namespace {

// The name is padded or cut to six characters after the R: PIPELINE becomes PIPELI.
TEST(ReportRecordsTest, KeysAndTheNewHeader) {
  EXPECT_EQ(ReportKey("BYST"), "RBYST  ");
  EXPECT_EQ(ReportLayoutKey("PIPELINE"), "RPIPELI01");
  EXPECT_EQ(ReportOptionsKey("X"), "RX     02");
  const auto header = NewReportHeader("BYST");
  EXPECT_EQ(DecodeFixed16(header), kReportHeaderSize);
  EXPECT_EQ(layout::GetText(header, ReportField("id")), "BYST  ");
  EXPECT_EQ(ReportField("computed columns").End(), 47u + 9 * 66);
}

TEST(ReportRecordsTest, LayoutStopsAtSixtySixLinesAndTheRecordsEnd) {
  std::vector<std::string> lines(80, std::string(250, 'x'));
  lines[0] = "[HEADER]  ";
  std::vector<Byte> record = PackReportLayout("BYST", lines);
  EXPECT_LE(record.size(), kLayoutBufferSize);
  EXPECT_EQ(DecodeFixed16(record), record.size());
  std::vector<std::string> back = ReportLayoutLines(record);
  ASSERT_EQ(back.size(), kLayoutMaxLines);
  EXPECT_EQ(back[0], "[HEADER]");
  EXPECT_EQ(back[1], std::string(kLayoutLineWidth, 'x'));
  // An envelope claiming more than the bytes there, or fewer: read to the smaller end.
  record.resize(30);
  // Text starts at byte 12 and one byte parts the lines, so 30 bytes hold [HEADER] at 12 to 19 and
  // nine x from 21.
  back = ReportLayoutLines(record);
  EXPECT_EQ(back, (std::vector<std::string>{"[HEADER]", std::string(9, 'x')}));
  // With 16 claimed, only bytes 12 to 15 are read as text.
  EncodeFixed16(ByteSpan(record), 16);
  EXPECT_EQ(ReportLayoutLines(record), std::vector<std::string>{"[HEA"});
}

TEST(ReportRecordsTest, OptionsKindReadsAnythingElseAsAll) {
  std::vector<Byte> options(kReportOptionsSize, 0);
  for (const auto& [stored, read] : std::vector<std::pair<Byte, Byte>>{
           {'A', 'A'}, {'D', 'D'}, {'L', 'L'}, {' ', 'A'}, {'x', 'A'}, {0, 'A'}}) {
    layout::PutByte(options, OptionsField("kind"), stored);
    EXPECT_EQ(OptionsKind(options), read) << int{stored};
  }
  // Options without any bytes read as A too.
  EXPECT_EQ(OptionsKind({}), 'A');
}

}  // namespace
}  // namespace ov::records
