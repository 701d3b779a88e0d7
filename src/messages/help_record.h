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

#include <cstddef>

namespace ov::messages {

inline constexpr char kHelpFileName[] = "HELP.SYS";

constexpr std::size_t kHelpLength = 0;
constexpr std::size_t kHelpId = 2;
constexpr std::size_t kHelpIdWidth = 6;
constexpr std::size_t kHelpPrevious = 8;
constexpr std::size_t kHelpNext = 14;
constexpr std::size_t kHelpText = 20;
// The largest help record: room for a full text area with a position sequence on every row.
constexpr std::size_t kHelpRecordSize = 2048;

static_assert(kHelpId + kHelpIdWidth == kHelpPrevious);
static_assert(kHelpPrevious + kHelpIdWidth == kHelpNext);
static_assert(kHelpNext + kHelpIdWidth == kHelpText);

// The text area of an unframed screen: where pages are written.
constexpr int kHelpTop = 4;
constexpr int kHelpBottom = 20;
constexpr int kHelpLeft = 1;
constexpr int kHelpRight = 78;

static_assert(kHelpText + 1 + (kHelpBottom - kHelpTop + 1) * (3 + kHelpRight - kHelpLeft + 1) <=
              kHelpRecordSize);

}  // namespace ov::messages

#endif  // OV_MESSAGES_HELP_RECORD_H_
