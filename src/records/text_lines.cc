/*
 * Reads and writes runs of zero-ended text at the tail of a record. The count in the record's
 * first two bytes marks the end of the text, so reading stops there and packing sets it last, once
 * the size is known.
 */
#include "records/text_lines.h"

#include <algorithm>
#include <cassert>

namespace ov::records {

std::vector<std::string> ReadTextLines(ConstByteSpan record, std::size_t from,
                                       std::size_t max_lines, std::size_t max_width) {
  std::size_t end = record.size() >= 2 ? DecodeFixed16(record) : 0;
  end = std::min(end, record.size());
  std::vector<std::string> lines;
  std::size_t at = from;
  while (at < end && lines.size() < max_lines) {
    const auto* first = record.data() + at;
    const auto* stop = std::find(first, record.data() + end, Byte{0});
    std::string& line = lines.emplace_back(first, stop);
    if (line.size() > max_width) line.resize(max_width);
    // A line with no zero byte before the end leaves `at` past `end`, which ends the loop.
    at = static_cast<std::size_t>(stop - record.data()) + 1;
  }
  return lines;
}

void PackTextLines(std::vector<Byte>* record, const std::vector<std::string>& lines,
                   std::size_t max_lines, std::size_t max_width, std::size_t buffer_size) {
  const std::size_t count = std::min(lines.size(), max_lines);
  assert(record->size() >= 2 && record->size() + count <= buffer_size);
  for (std::size_t i = 0; i < count; ++i) {
    std::string line = lines[i].substr(0, max_width);
    // A line of blanks gives npos, and npos + 1 wraps to 0: it is emptied but still gets its zero
    // byte.
    line.erase(line.find_last_not_of(' ') + 1);
    std::replace(line.begin(), line.end(), '\0', ' ');
    // Room for this line's zero byte and one for each line after it.
    const std::size_t room = buffer_size - record->size() - (count - i);
    if (line.size() > room) line.resize(room);
    record->insert(record->end(), line.begin(), line.end());
    record->push_back(0);
  }
  EncodeFixed16(ByteSpan(*record), static_cast<std::uint16_t>(record->size()));
}

}  // namespace ov::records
