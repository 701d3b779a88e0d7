// Lines of text kept in a record one after another, each ended by a zero byte: the pages of
// a letter and the layout of a report.

#ifndef OV_RECORDS_TEXT_LINES_H_
#define OV_RECORDS_TEXT_LINES_H_

#include <cstddef>
#include <string>
#include <vector>

#include "platform/coding.h"

namespace ov::records {

// The lines stored from offset `from` of `record`, at most `max_lines` of them, each cut to
// `max_width`. The record ends at its envelope count of bytes (or its size, when smaller);
// nothing past it is read, and a line it cuts short ends there.
std::vector<std::string> ReadTextLines(ConstByteSpan record, std::size_t from,
                                       std::size_t max_lines, std::size_t max_width);

// Appends at most `max_lines` of `lines` to `record`, each cut to `max_width`, right-trimmed,
// zero bytes in it made blanks, and ended by a zero byte; the text of the last lines is cut
// where it would take the record past `buffer_size`. Then sets the envelope count.
// REQUIRES: record holds at least 2 bytes and room for a zero byte per line.
void PackTextLines(std::vector<Byte>* record, const std::vector<std::string>& lines,
                   std::size_t max_lines, std::size_t max_width, std::size_t buffer_size);

}  // namespace ov::records

#endif  // OV_RECORDS_TEXT_LINES_H_
