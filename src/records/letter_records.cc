/*
 * Builds the keys and records of letters and converts page text between stored bytes and a list of
 * lines. A key from LetterKey is the base for PageKey, whose result PackPage stores in the page.
 * PageLines and PackPage are the two directions of the text conversion and share the same line
 * limits.
 */
#include "records/letter_records.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

#include "records/text_lines.h"

namespace ov::records {

std::string LetterKey(std::string_view name) {
  std::string key(1, kLetterKind);
  key += name.substr(0, std::min(name.size(), kLetterNameWidth));
  key.resize(kLetterKeyWidth, ' ');
  return key;
}

std::string PageKey(std::string_view letter_key, int page) {
  // Page 0 is allowed because CountPages uses it to form a prefix.
  assert(page >= 0 && page <= kMaxPageNumber);
  std::string key(letter_key.substr(0, std::min(letter_key.size(), kLetterKeyWidth)));
  // Padding before the number keeps the two digits at a fixed place, whatever the length of the
  // name.
  key.resize(kLetterKeyWidth, ' ');
  char number[3];
  std::snprintf(number, sizeof number, "%02d", page);
  return key + number;
}

std::array<Byte, kLetterHeaderSize> NewLetterHeader(std::string_view name, char word_processor) {
  std::array<Byte, kLetterHeaderSize> header{};
  layout::PutWord(header, LetterField("length"), kLetterHeaderSize);
  layout::PutByte(header, LetterField("kind"), kLetterKind);
  layout::PutText(header, LetterField("name"), name);
  layout::PutText(header, LetterField("description"), "");
  layout::PutText(header, LetterField("form"), "");
  layout::PutWord(header, LetterField("left margin"), 8);
  layout::PutWord(header, LetterField("right margin"), 73);
  // The header names page 1 before any page is stored; until one is written, ReadPageChain returns
  // kMissing.
  layout::PutWord(header, LetterField("first page"), 1);
  layout::PutWord(header, LetterField("last page"), 1);
  layout::PutByte(header, LetterField("word processor"), static_cast<Byte>(word_processor));
  return header;
}

std::vector<std::string> PageLines(ConstByteSpan page, int lines) {
  lines = std::clamp(lines, 1, kMaxPageLines);
  std::vector<std::string> text =
      ReadTextLines(page, kPageLinesOffset, static_cast<std::size_t>(lines), kMaxLineWidth);
  // Short text is filled up with empty lines, so callers can index every line they asked for, up
  // to kMaxPageLines.
  text.resize(static_cast<std::size_t>(lines));
  return text;
}

std::vector<Byte> PackPage(std::string_view key, int previous, int next,
                           const std::vector<std::string>& lines) {
  std::vector<Byte> page(kPageLinesOffset, 0);
  layout::PutText(page, PageField("key"), key);
  layout::PutWord(page, PageField("previous"), static_cast<std::uint16_t>(previous));
  layout::PutWord(page, PageField("next"), static_cast<std::uint16_t>(next));
  PackTextLines(&page, lines, kMaxPageLines, kMaxLineWidth, kPageBufferSize);
  return page;
}

}  // namespace ov::records
