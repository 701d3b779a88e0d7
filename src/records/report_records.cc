#include "records/report_records.h"

#include <algorithm>

#include "records/text_lines.h"

namespace ov::records {

std::string ReportKey(std::string_view id) {
  std::string key(1, kReportKind);
  key += id.substr(0, std::min(id.size(), kReportIdWidth));
  key.resize(kReportKeyWidth, ' ');
  return key;
}

std::string ReportLayoutKey(std::string_view id) { return ReportKey(id) + "01"; }

std::string ReportOptionsKey(std::string_view id) { return ReportKey(id) + "02"; }

std::array<Byte, kReportHeaderSize> NewReportHeader(std::string_view id) {
  std::array<Byte, kReportHeaderSize> header{};
  layout::PutWord(header, ReportField("length"), kReportHeaderSize);
  layout::PutByte(header, ReportField("kind"), kReportKind);
  layout::PutText(header, ReportField("id"), id);
  layout::PutText(header, ReportField("description"), "");
  layout::PutText(header, ReportField("form"), "");
  return header;
}

std::vector<std::string> ReportLayoutLines(ConstByteSpan record) {
  return ReadTextLines(record, kLayoutLinesOffset, kLayoutMaxLines, kLayoutLineWidth);
}

std::vector<Byte> PackReportLayout(std::string_view id, const std::vector<std::string>& lines) {
  std::vector<Byte> record(kLayoutLinesOffset, 0);
  layout::PutText(record, LayoutField("key"), ReportLayoutKey(id));
  PackTextLines(&record, lines, kLayoutMaxLines, kLayoutLineWidth, kLayoutBufferSize);
  return record;
}

Byte OptionsKind(ConstByteSpan options) {
  if (options.size() < kReportOptionsSize) return kAllActivities;
  const Byte kind = layout::GetByte(options, OptionsField("kind"));
  return kind == kNewestFirst || kind == kLatestOnly ? kind : kAllActivities;
}

}  // namespace ov::records
