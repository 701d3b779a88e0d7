// The page-letter formatter: one page of letter text and one contact's merge values become
// the output lines of a printed letter.
//
// Text lines are copied character by character; placeholders in brackets are resolved
// (placeholder.h): a field adds its value, a printer keyword a code that takes no width,
// "END" ends the page's text. With justification off every text line is an output line;
// with it on, text lines of one paragraph (up to an empty line or a line that starts with a
// blank) flow into each other, joined by a blank, and each output line but a paragraph's
// last is spread to the line width: the blanks it lacks are shared among the gaps between
// its words, the leftmost gaps taking one more while the remainder lasts (a tab counts as 8
// blanks; a one-word line is not spread). A line longer than the width is broken at its last
// blank at or before the width (at the width when it has none). A line holding a "?" field
// that came out empty is left out. Justification and the printer features carry from page
// to page of a letter.

#ifndef OV_MERGE_PAGE_FORMATTER_H_
#define OV_MERGE_PAGE_FORMATTER_H_

#include <string>
#include <vector>

#include "merge/field_values.h"
#include "merge/placeholder.h"
#include "platform/coding.h"

namespace ov::merge {

constexpr int kMessageBadKeyword = 174;
constexpr int kMessageUnclosedPlaceholder = 175;
constexpr int kMessageNestedPlaceholder = 176;

// The shape of a printed letter, bounded so that any header and form give a page that fits
// the buffers: 1 to 100 lines per page, 1 <= left margin <= right margin, lines of at most
// 132 characters.
struct LetterGeometry {
  int left = 8;
  int right = 73;
  int lines_per_page = 66;
  int width() const { return right - left + 1; }
};

// The geometry of a letter header's margins and a form's lines per page, bounded as above.
LetterGeometry BoundedGeometry(int left, int right, int lines_per_page);

struct OutputLine {
  std::string text;
  // Printer codes placed in the text: code `code` goes before text[at].
  struct Marker {
    std::size_t at;
    int code;
  };
  std::vector<Marker> markers;
  bool underline_at_start = false;  // the margin is printed with underline off
};

struct FormattedPage {
  std::vector<OutputLine> lines;
  int error = 0;             // 0, or message 175 or 176: the letter cannot be printed
  std::string bad_keywords;  // message 174's placeholders, printed as nothing
};

class PageFormatter {
 public:
  explicit PageFormatter(int width) : width_(width) {}

  // Formats one page's text lines with `values`.
  FormattedPage Format(const std::vector<std::string>& lines, MergeValues& values);

  bool justify() const { return justify_; }

 private:
  struct Building {
    OutputLine line;
    std::size_t omit_at = std::string::npos;  // text position of an empty "?" field
  };
  void Emit(Building& b, bool last_of_paragraph, FormattedPage* page);
  void BreakLong(Building& b, FormattedPage* page);
  void AddCode(Building& b, int code) { b.line.markers.push_back({b.line.text.size(), code}); }

  int width_;
  bool justify_ = false;
  bool features_[3] = {};
};

}  // namespace ov::merge

#endif  // OV_MERGE_PAGE_FORMATTER_H_
