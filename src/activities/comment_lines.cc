/*
 * Converts an activity's comments between the working form and a list of lines padded to full
 * width, and does the word wrapping on that list. The functions here keep the number of lines and
 * their width, because the editor indexes lines and columns directly.
 */
#include "activities/comment_lines.h"

#include <cassert>
#include <sstream>

namespace ov::activities {
namespace {

using forms::IsBlankLine;

const std::string& Blank() {
  static const std::string blank(kCommentColumns, ' ');
  return blank;
}

// Cuts text that is too long as well as filling up text that is short.
std::string Padded(std::string text) {
  text.resize(kCommentColumns, ' ');
  return text;
}

}  // namespace

CommentLines LinesOf(const records::ActivityWorkingForm& working) {
  CommentLines lines;
  for (int line = 0; line < records::kCommentLines; ++line) {
    lines.push_back(Padded(records::CommentLine(working, line)));
  }
  return lines;
}

void PutLines(const CommentLines& lines, records::ActivityWorkingForm& working) {
  for (int line = 0; line < records::kCommentLines && line < static_cast<int>(lines.size());
       ++line) {
    records::PutCommentLine(working, line, lines[line]);
  }
}

// Moves what follows the last blank of `line` to the start of the next line and returns its
// length, the column where typing goes on. A line ending in "the wor" gives up "wor" and returns
// 3. Without a blank, or on the last line, nothing moves and the result is 0.
int WrapWord(CommentLines& lines, int line) {
  const std::size_t blank = lines[line].find_last_of(' ');
  if (blank == std::string::npos || line + 1 >= static_cast<int>(lines.size())) return 0;
  const std::string word = lines[line].substr(blank + 1);
  lines[line] = Padded(lines[line].substr(0, blank + 1));
  // Text already on the next line is pushed down first, as the assignment below replaces that
  // whole line.
  if (!IsBlankLine(lines[line + 1])) InsertLine(lines, line + 1);
  lines[line + 1] = Padded(word);
  return static_cast<int>(word.size());
}

// Refills from `line` to the next blank line; lines of the paragraph above `line` are not touched,
// and a blank `line` changes nothing.
void ReformatParagraph(CommentLines& lines, int line) {
  const int count = static_cast<int>(lines.size());
  int end = line;
  while (end < count && !IsBlankLine(lines[end])) ++end;
  if (end == line) return;

  std::vector<std::string> words;
  for (int i = line; i < end; ++i) {
    std::istringstream in(lines[i]);
    for (std::string word; in >> word;) {
      for (std::size_t at = 0; at < word.size(); at += kCommentColumns) {
        words.push_back(word.substr(at, kCommentColumns));
      }
    }
  }
  CommentLines filled;
  std::string current;
  for (const std::string& word : words) {
    // The 1 counts the blank between words. With 78 columns, 70 characters and a word of 7 just
    // fit, while a word of 8 starts a new line.
    if (!current.empty() && current.size() + 1 + word.size() > Blank().size()) {
      filled.push_back(Padded(current));
      current.clear();
    }
    current += (current.empty() ? "" : " ") + word;
  }
  if (!current.empty()) filled.push_back(Padded(current));

  CommentLines result(lines.begin(), lines.begin() + line);
  result.insert(result.end(), filled.begin(), filled.end());
  result.insert(result.end(), lines.begin() + end, lines.end());
  // When the text now takes fewer lines, what follows has moved up, and blank lines at the end
  // restore the count.
  result.resize(count, Blank());
  lines = std::move(result);
}

}  // namespace ov::activities
