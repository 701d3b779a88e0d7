// The viewer of a finished document on the screen: the text an output would have printed,
// printer codes taken out, shown 17 lines at a time in rows 4-20 and 78 columns wide, to page
// through, search, and send on to another destination.

#ifndef OV_EXTERNAL_TEXT_VIEWER_H_
#define OV_EXTERNAL_TEXT_VIEWER_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ov::external {

constexpr int kMessageTextNotFound = 850;
constexpr int kMessageSearchWrapped = 851;
constexpr int kMessageTextLines = 852;

// A page end among a document's lines: a line of just this character. The viewer shows it as
// a rule naming the page that ends there; printing sends printer code 0 for it.
constexpr char kPageEndLine[] = "\f";

struct TextPosition {
  std::size_t line = 0;
  std::size_t column = 0;
};

// Where `text` next occurs (letter case aside) in the lines, searching from `from` onwards
// (a match at `from` itself counts) to the end and then, setting *wrapped, from the top up
// to `from`. Page end lines hold no text. None when `text` is empty or nowhere.
std::optional<TextPosition> FindText(const std::vector<std::string>& lines, std::string_view text,
                                     TextPosition from, bool* wrapped);

// Shows the lines under `title` (row 21 names it with the lines in view) until Esc or F10:
//   Down or Enter, Up      a line on, back;
//   PgDn, PgUp             17 lines on, back (never past the last full window);
//   Home, End              the first lines from their first column, the last lines;
//   Right, Left            the view 20 columns on, back, for lines wider than 78;
//   F7                     asks the text to search for on row 22 and shows the next line
//                          that holds it, from the top line in view, the match marked;
//   F8                     the next match after the one marked (F7's question when none);
//                          after the last one it goes on from the top (message 851 on row
//                          21); message 850 when there is no match anywhere;
//   F9                     print this: the printer selection screen for `caller`
//                          (printer_records.h kCaller...), then the same lines to the chosen
//                          destination (the screen chosen: nothing more, it is on screen).
// The screen is put back afterwards.
void ViewText(const std::vector<std::string>& lines, std::string_view title, int caller);

}  // namespace ov::external

#endif  // OV_EXTERNAL_TEXT_VIEWER_H_
