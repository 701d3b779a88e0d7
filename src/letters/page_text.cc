/*
 * Edits a page of letter text held as fixed-length, blank-padded lines: typing with word wrap,
 * centring and paragraph reflow. LineCapacity is the shared measure of where a line ends, and
 * typing, centring and reflow all ask it, so a change there moves all three together. No state is
 * kept between calls. The caller's lines are changed in place and stay at full length, because
 * typing writes by column and never grows a line.
 */
#include "letters/page_text.h"

#include <algorithm>
#include <vector>

#include "records/letter_records.h"

namespace ov::letters {
namespace {

using forms::IsBlankLine;
using forms::TextLines;

constexpr int kFullLine = static_cast<int>(records::kMaxLineWidth);

// Cuts as well as pads: text beyond 132 characters is dropped, so callers bring it down to size
// first.
std::string Padded(std::string text) {
  text.resize(records::kMaxLineWidth, ' ');
  return text;
}

std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The words of `text`: runs of non-blanks, a bracketed placeholder kept whole with its blanks.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  bool inside = false;
  for (const char c : text) {
    if (c == ' ' && !inside) {
      if (!word.empty()) words.push_back(word);
      word.clear();
      continue;
    }
    // Blanks split words only outside brackets: "Dear [First Name], hi" gives "Dear", "[First
    // Name]," and "hi".
    if (c == '[') inside = true;
    if (c == ']') inside = false;
    word += c;
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }

// The blanks between `previous` and `next` on one line.
std::string_view Gap(const std::string& previous, const std::string& next) {
  // Both words must be non-empty; the reflow asks for a gap only once a line has begun.
  const char last = previous.back();
  if (last == '!' || last == '?' || (last == '.' && IsCapital(next.front()))) return "  ";
  return " ";
}

}  // namespace

int LineCapacity(std::string_view line, int width) {
  int placeholders = 0;
  for (std::size_t at = line.find('['); at != std::string_view::npos; at = line.find('[', at)) {
    const std::size_t close = line.find(']', at);
    if (close == std::string_view::npos) return kFullLine;
    // Both brackets count: at width 60, "Dear [Name]," may hold 60 + 6 = 66 characters.
    placeholders += static_cast<int>(close - at + 1);
    at = close + 1;
  }
  return std::min(kFullLine, width + placeholders);
}

TextCursor TypeCharacter(TextLines& lines, TextCursor at, char c, int width) {
  std::string& text = lines[at.line];
  text[at.column] = c;
  // The capacity is taken after the character is stored, so typing a bracket already counts here.
  if (at.column < LineCapacity(text, width) - 1) return {at.line, at.column + 1};
  if (at.line + 1 >= static_cast<int>(lines.size())) return at;
  const TextCursor next{at.line + 1, 0};
  if (c == ' ' || !IsBlankLine(lines[next.line])) return next;
  const std::size_t blank = text.find_last_of(' ', at.column);
  if (blank == std::string::npos) return next;
  // At width 10, the "u" completing "see the qu" lands in column 9. The last blank is in column 7,
  // so 2 characters move down and the cursor goes to column 2.
  const std::size_t length = at.column - blank;
  lines[next.line].replace(0, length, text, blank + 1, length);
  text.replace(blank + 1, length, length, ' ');
  return {next.line, static_cast<int>(length)};
}

void CentreLine(std::string& line, int width) {
  const std::string text = Trimmed(std::string_view(line).substr(0, LineCapacity(line, width)));
  const int length = static_cast<int>(text.size());
  line = Padded(std::string(std::max(0, (width - length) / 2), ' ') + text);
}

void ReformatParagraph(TextLines& lines, int line, int width) {
  const int count = static_cast<int>(lines.size());
  if (IsBlankLine(lines[line])) return;
  int first = line, end = line + 1;
  while (first > 0 && !IsBlankLine(lines[first - 1])) --first;
  while (end < count && !IsBlankLine(lines[end])) ++end;

  // The first line's indentation travels as part of its first word.
  const std::size_t indent = lines[first].find_first_not_of(' ');
  std::string text;
  for (int i = first; i < end; ++i) {
    std::string part = lines[i];
    // Words splits at blanks only, so null characters must become blanks first.
    std::replace(part.begin(), part.end(), '\0', ' ');
    text += part + ' ';
  }
  std::fill_n(text.begin(), indent, '~');

  TextLines laid;
  std::string current, previous;
  for (std::string word : Words(text)) {
    // A word longer than a full line is cut into pieces of 132, as no line could take it whole.
    for (std::size_t at = 0; at < word.size(); at += records::kMaxLineWidth) {
      const std::string piece = word.substr(at, records::kMaxLineWidth);
      const std::string joined =
          current.empty() ? piece : current + std::string(Gap(previous, piece)) + piece;
      // Measured on the joined text, since a placeholder raises the limit as it joins: at width
      // 10, "Dear Mr" and "[Name]," make 15 characters against a capacity of 16.
      const int capacity = LineCapacity(joined, width);
      if (!current.empty() && static_cast<int>(joined.size()) > capacity) {
        laid.push_back(Padded(current));
        current = piece;
      } else {
        current = joined;
      }
      previous = piece;
    }
  }
  if (!current.empty()) laid.push_back(Padded(current));
  std::fill_n(laid.front().begin(), indent, ' ');

  // More lines than the paragraph had come from blank lines at the page's end, or not at all.
  const int more = static_cast<int>(laid.size()) - (end - first);
  if (more > 0) {
    if (count - more < end) return;
    for (int i = count - more; i < count; ++i) {
      if (!IsBlankLine(lines[i])) return;
    }
  }
  TextLines result(lines.begin(), lines.begin() + first);
  result.insert(result.end(), laid.begin(), laid.end());
  result.insert(result.end(), lines.begin() + end, lines.end());
  // Drops the blank lines checked above when the paragraph grew, or adds blank ones when it
  // shrank, so the page keeps its line count.
  result.resize(count, std::string(records::kMaxLineWidth, ' '));
  lines = std::move(result);
}

int LastTextLine(const TextLines& lines) {
  for (int i = static_cast<int>(lines.size()) - 1; i > 0; --i) {
    if (!IsBlankLine(lines[i])) return i;
  }
  return 0;
}

}  // namespace ov::letters
