/*
 * Builds output lines by gathering text, field values and code markers into one line under
 * construction, breaking it whenever it outgrows the width and emitting it at a paragraph's end.
 * Markers hold positions in the text, so each step that shortens, splits or widens a line has to
 * move them too. Emitting also applies justification, drops lines marked for omission and starts
 * the next line. Justification and feature states live in the formatter and outlast a page, while
 * the line under construction does not.
 */
#include "merge/page_formatter.h"

#include <algorithm>

#include "records/letter_records.h"

namespace ov::merge {
namespace {

// Used when measuring a line to spread: a tab is one character already, so 7 more are added for
// it. BreakLong counts characters.
constexpr int kTabWidth = 8;

// Removes text[from, from + count) and moves the markers behind it.
void EraseText(OutputLine& line, std::size_t from, std::size_t count) {
  line.text.erase(from, count);
  for (OutputLine::Marker& m : line.markers) {
    // Markers behind the erased part move up by its length and those inside it fall to its start.
    // Erasing 3 characters from 0 moves a marker at 5 to 2 and one at 2 to 0.
    if (m.at > from) m.at = m.at >= from + count ? m.at - count : from;
  }
}

// Spreads the line to `width` (see the header comment).
void Spread(OutputLine& line, int width) {
  // The minimum covers a line of blanks only, where the search finds nothing and the whole text
  // goes.
  EraseText(line, 0, std::min(line.text.find_first_not_of(' '), line.text.size()));
  // When nothing but blanks is left the search gives npos, and npos + 1 wraps to 0, the right
  // length.
  const std::size_t end = line.text.find_last_not_of(' ') + 1;
  line.text.resize(end);
  const long length = static_cast<long>(line.text.size()) +
                      (kTabWidth - 1) * std::count(line.text.begin(), line.text.end(), '\t');
  std::vector<std::size_t> gaps;  // positions where a run of blanks ends before a word
  for (std::size_t i = 1; i < line.text.size(); ++i) {
    if (line.text[i] != ' ' && line.text[i - 1] == ' ') gaps.push_back(i);
  }
  const long needed = width - length;
  if (gaps.empty() || needed <= 0) return;
  // With 7 blanks needed and 3 gaps, each is 2 and extra is 1, so the gaps grow by 3, 2 and 2.
  const long each = needed / static_cast<long>(gaps.size());
  long extra = needed % static_cast<long>(gaps.size());
  OutputLine spread;
  spread.underline_at_start = line.underline_at_start;
  std::size_t next_gap = 0, added = 0;
  // Runs one past the last character so that a marker at the very end of the line is kept.
  for (std::size_t i = 0; i <= line.text.size(); ++i) {
    if (next_gap < gaps.size() && gaps[next_gap] == i) {
      const long blanks = each + (extra-- > 0 ? 1 : 0);
      spread.text.append(static_cast<std::size_t>(blanks), ' ');
      added += static_cast<std::size_t>(blanks);
      ++next_gap;
    }
    // Comes after the gap's blanks are added, so a code in front of a word stays next to it and
    // the padding falls before the code.
    for (const OutputLine::Marker& m : line.markers) {
      if (m.at == i) spread.markers.push_back({i + added, m.code});
    }
    if (i < line.text.size()) spread.text += line.text[i];
  }
  line = std::move(spread);
}

}  // namespace

LetterGeometry BoundedGeometry(int left, int right, int lines_per_page) {
  constexpr int kWidest = static_cast<int>(records::kMaxLineWidth);
  LetterGeometry g;
  g.left = std::clamp(left, 1, kWidest);
  // Depends on the left margin being bounded already. Left 200 and right 10 both become 132, a
  // width of 1, so the width is never zero or negative.
  g.right = std::clamp(right, g.left, g.left + kWidest - 1);
  g.lines_per_page = std::clamp(lines_per_page, 1, records::kMaxPageLines);
  return g;
}

void PageFormatter::Emit(Building& b, bool last_of_paragraph, FormattedPage* page) {
  // Read now because the Building is replaced below whether or not the line is kept.
  const bool omitted = b.omit_at != std::string::npos;
  if (justify_ && !last_of_paragraph) {
    Spread(b.line, width_);
  } else {
    const std::size_t end = b.line.text.find_last_not_of(' ') + 1;
    EraseText(b.line, end, b.line.text.size() - end);
  }
  if (!omitted) page->lines.push_back(std::move(b.line));
  b = Building{};
  // Records the underline state as the new line starts; a later change within the line is carried
  // by a marker instead.
  b.line.underline_at_start = features_[static_cast<int>(Feature::kUnderline)];
}

void PageFormatter::BreakLong(Building& b, FormattedPage* page) {
  const auto width = static_cast<std::size_t>(width_);
  while (b.line.text.size() > width) {
    // The search includes index `width`, so words that fill the line exactly stay whole. At width
    // 10, "Hello big world" is cut at 9 into "Hello big" and "world".
    std::size_t cut = b.line.text.rfind(' ', width);
    // A blank at position 0 doesn't count, as cutting there would emit an empty line. Every cut is
    // thus at least 1, so the text shrinks and the loop ends.
    const bool at_blank = cut != std::string::npos && cut > 0;
    if (!at_blank) cut = width;
    Building rest;
    rest.line.text = b.line.text.substr(cut + (at_blank ? 1 : 0));
    // The blank at the cut is dropped, hence the extra 1 in the shift. A marker exactly at the cut
    // stays at the end of the first part.
    for (const OutputLine::Marker& m : b.line.markers) {
      if (m.at > cut) rest.line.markers.push_back({m.at - cut - (at_blank ? 1 : 0), m.code});
    }
    std::erase_if(b.line.markers, [&](const OutputLine::Marker& m) { return m.at > cut; });
    // The omission follows the half that holds the empty field: with a cut at blank 9, a mark at
    // 12 becomes 2 in the rest, and the first half is printed.
    if (b.omit_at != std::string::npos && b.omit_at > cut) {
      rest.omit_at = b.omit_at - std::min(b.omit_at, cut + (at_blank ? 1 : 0));
      b.omit_at = std::string::npos;
    }
    b.line.text.resize(cut);
    // A broken line has more text after it, so it is never a paragraph's last and is spread when
    // justification is on.
    Emit(b, false, page);
    rest.line.underline_at_start = b.line.underline_at_start;
    b = std::move(rest);
  }
}

FormattedPage PageFormatter::Format(const std::vector<std::string>& lines, MergeValues& values) {
  FormattedPage page;
  Building b;
  b.line.underline_at_start = features_[static_cast<int>(Feature::kUnderline)];
  bool ended = false;
  for (std::size_t n = 0; n < lines.size() && !ended; ++n) {
    const std::string& text = lines[n];
    for (std::size_t i = 0; i < text.size() && !ended; ++i) {
      if (text[i] != '[') {
        b.line.text += text[i];
        continue;
      }
      // The text before a placeholder is broken first, so the lines it fills take the
      // justification and features in force while it was written.
      BreakLong(b, &page);
      // The search stays within this text line, so a placeholder can't run on to the next.
      const std::size_t close = text.find(']', i);
      const std::size_t nested = text.find('[', i + 1);
      if (close == std::string::npos) {
        page.error = kMessageUnclosedPlaceholder;
        return page;
      }
      // Without another '[' nested is npos, the largest value, and the test fails as it should.
      if (nested < close) {
        page.error = kMessageNestedPlaceholder;
        return page;
      }
      const Placeholder p = ParsePlaceholder(text.substr(i + 1, close - i - 1));
      i = close;
      bool* feature = &features_[static_cast<int>(p.feature)];
      using K = Placeholder::Kind;
      switch (p.kind) {
        case K::kField: {
          const std::string value = values.Value(p);
          // Just the position is noted, since a later break decides which output line it belongs
          // to. The value is added as it is; brackets inside it are not parsed.
          if (p.omit_line_when_empty && value.empty()) b.omit_at = b.line.text.size();
          b.line.text += value;
          break;
        }
        case K::kEnd:
          ended = true;
          break;
        case K::kPrinterCode:
          AddCode(b, p.code);
          break;
        case K::kFeatureOn:
        case K::kFeatureOff:
        case K::kFeatureToggle:
          *feature = p.kind == K::kFeatureOn || (p.kind == K::kFeatureToggle && !*feature);
          // The code is sent even when the feature already had that state.
          AddCode(b, FeatureOnCode(p.feature) + (*feature ? 0 : 1));
          break;
        case K::kJustifyOn:
        case K::kJustifyOff:
        case K::kJustifyToggle:
          justify_ = p.kind == K::kJustifyOn || (p.kind == K::kJustifyToggle && !justify_);
          break;
        case K::kBadKeyword:
          page.bad_keywords += (page.bad_keywords.empty() ? "" : " ") + p.text;
          break;
      }
      // A long value may fill several lines; they are broken off before the next character is
      // read.
      BreakLong(b, &page);
    }
    BreakLong(b, &page);
    const bool last_text = ended || n + 1 == lines.size();
    // The conditional makes a temporary string in both cases, and the reference keeps it alive for
    // this pass.
    const std::string& next = last_text ? std::string() : lines[n + 1];
    const bool paragraph_ends =
        last_text || next.empty() || text.empty() || next[0] == ' ' || !justify_;
    // An empty text line also ends up here and emits an empty output line, which keeps the spacing
    // between paragraphs.
    if (paragraph_ends) {
      Emit(b, true, &page);
    } else if (!b.line.text.empty()) {
      b.line.text += ' ';
    }
  }
  // The page end code follows: blank lines before it would only feed paper.
  while (!page.lines.empty() && page.lines.back().text.empty() &&
         page.lines.back().markers.empty()) {
    // Lines that hold a marker are kept even without text, so their printer codes still go out.
    page.lines.pop_back();
  }
  return page;
}

}  // namespace ov::merge
