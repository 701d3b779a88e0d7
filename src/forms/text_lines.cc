/*
 * Edits a block of blank-padded lines in place, pairing each insertion with a removal so that
 * neither the number of lines nor their width changes.
 */
#include "forms/text_lines.h"

namespace ov::forms {
namespace {

std::string BlankLike(const std::string& line) { return std::string(line.size(), ' '); }

}  // namespace

bool IsBlankLine(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

void DeleteLine(TextLines& lines, int line) {
  // Copied before the erase, because the width is taken from the line that goes.
  const std::string blank = BlankLike(lines[line]);
  lines.erase(lines.begin() + line);
  lines.push_back(blank);
}

void InsertLine(TextLines& lines, int line) {
  lines.insert(lines.begin() + line, BlankLike(lines[line]));
  lines.pop_back();
}

void SplitLine(TextLines& lines, int line, int column) {
  std::string rest = lines[line].substr(column);
  lines[line].replace(column, std::string::npos, rest.size(), ' ');
  if (line + 1 >= static_cast<int>(lines.size())) return;
  InsertLine(lines, line + 1);
  // At width 10 and column 4, rest holds 6 characters and is padded with 4 blanks to keep the line
  // full.
  rest.resize(lines[line].size(), ' ');
  lines[line + 1] = rest;
}

void InsertBlank(std::string& text, int column) {
  text.insert(text.begin() + column, ' ');
  text.pop_back();
}

void DeleteCharacter(std::string& text, int column) {
  text.erase(text.begin() + column);
  text.push_back(' ');
}

}  // namespace ov::forms
