// The help record of HELP.SYS, read by key 0 (the help id):
//
//   offset  width     field
//   0       16-bit    record length, the word included
//   2       6 chars   help id (key 0)
//   8       6 chars   help id of the previous page of the chain, blank when none
//   14      6 chars   help id of the next page, blank when none
//   20      to NUL    page text as painted text (paint.h): ESC, column, row set the position
//
// Pages are drawn in the help text area, rows 4-20 and columns 1-78 (rows 3-21 on a framed
// screen). Ids beginning with "FLD#" (user-defined fields) all read the page "FLD#??".

#ifndef OV_MESSAGES_HELP_RECORD_H_
#define OV_MESSAGES_HELP_RECORD_H_

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "platform/coding.h"
#include "platform/layout.h"

namespace ov::messages {

inline constexpr char kHelpFileName[] = "HELP.SYS";

namespace help_layout {

using enum layout::Kind;

// clang-format off
inline constexpr layout::Field kHelpRecord[] = {
    {"length", 0, 2, kWord},
    {"help id", 2, 6, kText},
    {"previous", 8, 6, kText},
    {"next", 14, 6, kText},
    {"text", 20, 2028, kBytes},  // as long as the length word says
};
// clang-format on

}  // namespace help_layout

using help_layout::kHelpRecord;

// The largest help record: room for a full text area with a position sequence on every row.
constexpr std::size_t kHelpRecordSize = 2048;
static_assert(layout::IsValidLayout(kHelpRecord, kHelpRecordSize));

// The help-record field named `name`; a name the table lacks is a compile error.
consteval const layout::Field& HelpField(std::string_view name) {
  return layout::Named(kHelpRecord, name);
}

constexpr std::size_t kHelpIdWidth = HelpField("help id").width;
// The fixed part every help record has, before its text.
constexpr std::size_t kHelpHeaderSize = HelpField("text").offset;
static_assert(HelpField("previous").width == kHelpIdWidth);
static_assert(HelpField("next").width == kHelpIdWidth);

// The text of a help record: its bytes from the text field up to the end its length word
// gives (at most the record's end); empty when the length ends before the text.
// REQUIRES: record.size() >= kHelpHeaderSize.
inline ConstByteSpan HelpText(ConstByteSpan record) {
  const std::size_t length =
      std::min<std::size_t>(layout::GetWord(record, HelpField("length")), record.size());
  if (length <= kHelpHeaderSize) return {};
  return record.subspan(kHelpHeaderSize, length - kHelpHeaderSize);
}

// The text area of an unframed screen: where pages are written.
constexpr int kHelpTop = 4;
constexpr int kHelpBottom = 20;
constexpr int kHelpLeft = 1;
constexpr int kHelpRight = 78;

static_assert(kHelpHeaderSize + 1 +
                  (kHelpBottom - kHelpTop + 1) * (3 + kHelpRight - kHelpLeft + 1) <=
              kHelpRecordSize);

}  // namespace ov::messages

#endif  // OV_MESSAGES_HELP_RECORD_H_
