// The records of a report definition: its header in P5.DAT, its layout and its options in
// P6.DAT, and the step detail of a REPORT task step in P7.DAT.
//
// ReportHeader (P5.DAT, 704 bytes; key "R" + id):
//   offset  width  field
//   0       2      record envelope (704)
//   2       1      kind 'R'
//   3       6      report id
//   9       30     description
//   39      6      form: the FormRecord ("F" + name in PARM.SYS) giving lines per page,
//                  width and labels across
//   45      1      'Y': printer code 24 (form feed) is sent before the report
//   46      1      'Y': printer code 25 is sent after the last copy
//   47      9x66   computed columns T1 to T9 (ComputedColumn below)
// Every other byte is zero.
//
// ComputedColumn (66 bytes, one per column):
//   0       1      'Y' (any character above '#'): the column is defined
//   2       1      print width, a binary byte
//   4       1      decimals, a binary byte
//   5       61     expression: numbers, [field] references, + - * / and parentheses
//
// ReportLayout (P6.DAT, variable length, at most 13310 bytes; key "R" + id + "01"):
//   0       2      record envelope: 12 + the sum over the lines of (length + 1)
//   2       9      key
//   12      ...    at most 66 lines of layout text, each ended by a zero byte
//
// ReportOptions (P6.DAT, 916 bytes; key "R" + id + "02"):
//   0       2      record envelope (916)
//   2       9      key
//   14      1      kind: 'A' every activity oldest first, 'D' newest first, 'L' the newest
//                  only; anything else reads as 'A'
//   15      1      destination as the output layer takes it: '1'-'3' a printer port, 'F' a
//                  file, 'S' the screen, 'E' e-mail, 'P' a PDF file, 'C' a CSV file; below
//                  '$' (not set) the printer selection screen asks
//   16      6      printer id ("P" + id in PARM.SYS)
//   22      30     output file name, for the destinations that write a file
//   52      2      copies (a missing record or a value below 1 prints one)
//   54      862    activity criteria block (criteria/criteria_block.h): which activities
//                  the ACTIVITY section prints
// A record left with nothing set (kind 'A', no destination, blank criteria) is deleted.
//
// ReportStepDetail (P7.DAT, 916 bytes; key task id + the step number + 9 as "%2d"):
//   0       2      record envelope (916)
//   2       12     key
//   14      1      destination for this step; below '$' the report's own options say
//   15      6      printer id
//   22      30     output file name
//   52      2      copies; 0 the report's own
//   54      862    activity criteria of the step; blank: the report's own

#ifndef OV_RECORDS_REPORT_RECORDS_H_
#define OV_RECORDS_REPORT_RECORDS_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/layout.h"

namespace ov::records {

constexpr std::size_t kReportHeaderSize = 704;
constexpr char kReportKind = 'R';
constexpr std::size_t kReportIdWidth = 6;
constexpr std::size_t kReportKeyWidth = 7;
constexpr int kComputedColumns = 9;
constexpr std::size_t kComputedColumnSize = 66;

inline constexpr auto kReportHeaderFields = std::to_array<layout::Field>({
    {"length", 0, 2, layout::Kind::kWord},
    {"kind", 2, 1, layout::Kind::kByte},
    {"id", 3, kReportIdWidth, layout::Kind::kText},
    {"description", 9, 30, layout::Kind::kText},
    {"form", 39, 6, layout::Kind::kText},
    {"form feed before", 45, 1, layout::Kind::kByte},
    {"form feed after", 46, 1, layout::Kind::kByte},
    {"computed columns", 47, kComputedColumnSize, layout::Kind::kBytes, kComputedColumns},
});
static_assert(layout::IsValidLayout(kReportHeaderFields, kReportHeaderSize));

consteval const layout::Field& ReportField(std::string_view name) {
  return layout::Named(kReportHeaderFields, name);
}

constexpr std::size_t kExpressionMax = 61;

inline constexpr auto kComputedColumnFields = std::to_array<layout::Field>({
    {"defined", 0, 1, layout::Kind::kByte},
    {"width", 2, 1, layout::Kind::kByte},
    {"decimals", 4, 1, layout::Kind::kByte},
    {"expression", 5, kExpressionMax, layout::Kind::kText},
});
static_assert(layout::IsValidLayout(kComputedColumnFields, kComputedColumnSize));

consteval const layout::Field& ColumnField(std::string_view name) {
  return layout::Named(kComputedColumnFields, name);
}

// A column is defined when its first byte is above this.
constexpr Byte kColumnUnset = '#';

constexpr std::size_t kLayoutBufferSize = 13310;
constexpr std::size_t kLayoutLinesOffset = 12;
constexpr std::size_t kLayoutMaxLines = 66;
// The most characters a layout line holds.
constexpr std::size_t kLayoutLineWidth = 200;

inline constexpr auto kReportLayoutFields = std::to_array<layout::Field>({
    {"length", 0, 2, layout::Kind::kWord},
    {"key", 2, 9, layout::Kind::kText},
});
static_assert(layout::IsValidLayout(kReportLayoutFields, kLayoutLinesOffset));

consteval const layout::Field& LayoutField(std::string_view name) {
  return layout::Named(kReportLayoutFields, name);
}

constexpr std::size_t kReportOptionsSize = 916;
constexpr std::size_t kActivityCriteriaSize = 862;

inline constexpr auto kReportOptionsFields = std::to_array<layout::Field>({
    {"length", 0, 2, layout::Kind::kWord},
    {"key", 2, 9, layout::Kind::kText},
    {"kind", 14, 1, layout::Kind::kByte},
    {"destination", 15, 1, layout::Kind::kByte},
    {"printer id", 16, 6, layout::Kind::kText},
    {"file name", 22, 30, layout::Kind::kText},
    {"copies", 52, 2, layout::Kind::kWord},
    {"activity criteria", 54, kActivityCriteriaSize, layout::Kind::kBytes},
});
static_assert(layout::IsValidLayout(kReportOptionsFields, kReportOptionsSize));

consteval const layout::Field& OptionsField(std::string_view name) {
  return layout::Named(kReportOptionsFields, name);
}

constexpr std::size_t kReportDetailSize = 916;

inline constexpr auto kReportDetailFields = std::to_array<layout::Field>({
    {"length", 0, 2, layout::Kind::kWord},
    {"key", 2, 12, layout::Kind::kText},
    {"destination", 14, 1, layout::Kind::kByte},
    {"printer id", 15, 6, layout::Kind::kText},
    {"file name", 22, 30, layout::Kind::kText},
    {"copies", 52, 2, layout::Kind::kWord},
    {"activity criteria", 54, kActivityCriteriaSize, layout::Kind::kBytes},
});
static_assert(layout::IsValidLayout(kReportDetailFields, kReportDetailSize));

consteval const layout::Field& ReportDetailField(std::string_view name) {
  return layout::Named(kReportDetailFields, name);
}

// Options kinds: which activities print and in what order.
constexpr Byte kAllActivities = 'A';
constexpr Byte kNewestFirst = 'D';
constexpr Byte kLatestOnly = 'L';

// "R" + the id cut or blank-padded to 6: the header's key.
std::string ReportKey(std::string_view id);
// The header's key + "01" and + "02": the layout's and the options' keys.
std::string ReportLayoutKey(std::string_view id);
std::string ReportOptionsKey(std::string_view id);

// A new report's header: kind, id, envelope; everything else blank or zero.
std::array<Byte, kReportHeaderSize> NewReportHeader(std::string_view id);

// The layout lines a stored layout record holds (at most 66, each cut to kLayoutLineWidth);
// nothing past the record's envelope count is read.
std::vector<std::string> ReportLayoutLines(ConstByteSpan record);
// A layout record of `id`: at most 66 lines, right-trimmed, within kLayoutBufferSize.
std::vector<Byte> PackReportLayout(std::string_view id, const std::vector<std::string>& lines);

// The options kind of a stored record: 'A', 'D' or 'L'.
Byte OptionsKind(ConstByteSpan options);

}  // namespace ov::records

#endif  // OV_RECORDS_REPORT_RECORDS_H_
