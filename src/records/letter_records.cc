#include "records/letter_records.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

namespace ov::records {

std::string LetterKey(std::string_view name) {
  std::string key(1, kLetterKind);
  key += name.substr(0, std::min(name.size(), kLetterNameWidth));
  key.resize(kLetterKeyWidth, ' ');
  return key;
}

std::string PageKey(std::string_view letter_key, int page) {
  assert(page >= 0 && page <= kMaxPageNumber);
  std::string key(letter_key.substr(0, std::min(letter_key.size(), kLetterKeyWidth)));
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
  layout::PutWord(header, LetterField("first page"), 1);
  layout::PutWord(header, LetterField("last page"), 1);
  layout::PutByte(header, LetterField("word processor"), static_cast<Byte>(word_processor));
  return header;
}

std::vector<std::string> PageLines(ConstByteSpan page, int lines) {
  lines = std::clamp(lines, 1, kMaxPageLines);
  std::size_t end = page.size() >= 2 ? DecodeFixed16(page) : 0;
  end = std::min(end, page.size());
  std::vector<std::string> text(static_cast<std::size_t>(lines));
  std::size_t at = kPageLinesOffset;
  for (std::string& line : text) {
    if (at >= end) break;
    const auto* first = page.data() + at;
    const auto* stop = std::find(first, page.data() + end, Byte{0});
    line.assign(first, stop);
    if (line.size() > kMaxLineWidth) line.resize(kMaxLineWidth);
    at = static_cast<std::size_t>(stop - page.data()) + 1;
  }
  return text;
}

std::vector<Byte> PackPage(std::string_view key, int previous, int next,
                           const std::vector<std::string>& lines) {
  std::vector<Byte> page(kPageLinesOffset, 0);
  layout::PutText(page, PageField("key"), key);
  layout::PutWord(page, PageField("previous"), static_cast<std::uint16_t>(previous));
  layout::PutWord(page, PageField("next"), static_cast<std::uint16_t>(next));
  const std::size_t count = std::min(lines.size(), static_cast<std::size_t>(kMaxPageLines));
  for (std::size_t i = 0; i < count; ++i) {
    std::string line = lines[i].substr(0, kMaxLineWidth);
    line.erase(line.find_last_not_of(' ') + 1);
    std::replace(line.begin(), line.end(), '\0', ' ');
    // Room for this line's NUL and one NUL for each line after it.
    const std::size_t room = kPageBufferSize - page.size() - (count - i);
    if (line.size() > room) line.resize(room);
    page.insert(page.end(), line.begin(), line.end());
    page.push_back(0);
  }
  EncodeFixed16(ByteSpan(page), static_cast<std::uint16_t>(page.size()));
  return page;
}

}  // namespace ov::records
