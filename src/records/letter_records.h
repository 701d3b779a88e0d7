// The records of a stored letter: its header in P5.DAT and its text pages in P6.DAT.
//
// LetterHeader (P5.DAT, 704 bytes; key 0 "L" + name, key 1 kind + folder + name):
//   offset  width  field
//   0       2      record envelope (704)
//   2       1      kind 'L'
//   3       6      letter name
//   9       30     description
//   39      6      form name: the FormRecord ("F" + name) that gives the lines per page
//   45      2      left margin column (a new letter: 8)
//   47      2      right margin column (a new letter: 73)
//   49      2      number of the first page (1-99)
//   51      2      number of the last page
//   53      1      'Y': the address block keeps the company (company-address rule)
//   54      6      next letter of an automatic letter chain
//   60      2      days to that next letter
//   62      1      word-processor code of the letter; blank or '0' for page letters
//   63      41     document file path, NUL-terminated (word-processor letters)
//   104     8      amount (double) copied into each sent-letter activity
//   112     6      folder code (code kind '8')
//   651     1      'Y' locked against change and deletion
//   652     3      user id of the user who locked it
// Every other byte is zero.
//
// LetterPage (P6.DAT, variable length, at most 13310 bytes):
//   0       2      record envelope: 15 + the sum over the lines of (length + 1)
//   2       9      key: the letter key ("L" + name, 7) and the page number "%02d"
//   11      2      number of the previous page, 0 for the first
//   13      2      number of the next page, 0 for the last
//   15      ...    the lines, each right-trimmed and NUL-terminated; an empty line is a NUL

#ifndef OV_RECORDS_LETTER_RECORDS_H_
#define OV_RECORDS_LETTER_RECORDS_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/layout.h"

namespace ov::records {

constexpr std::size_t kLetterHeaderSize = 704;
constexpr char kLetterKind = 'L';
constexpr std::size_t kLetterKeyWidth = 7;
constexpr std::size_t kLetterNameWidth = 6;

inline constexpr auto kLetterHeaderFields = std::to_array<layout::Field>({
    {"length", 0, 2, layout::Kind::kWord},
    {"kind", 2, 1, layout::Kind::kByte},
    {"name", 3, 6, layout::Kind::kText},
    {"description", 9, 30, layout::Kind::kText},
    {"form", 39, 6, layout::Kind::kText},
    {"left margin", 45, 2, layout::Kind::kWord},
    {"right margin", 47, 2, layout::Kind::kWord},
    {"first page", 49, 2, layout::Kind::kWord},
    {"last page", 51, 2, layout::Kind::kWord},
    {"company address", 53, 1, layout::Kind::kByte},
    {"next letter", 54, 6, layout::Kind::kText},
    {"days to next", 60, 2, layout::Kind::kWord},
    {"word processor", 62, 1, layout::Kind::kByte},
    {"document", 63, 41, layout::Kind::kText},
    {"amount", 104, 8, layout::Kind::kDouble},
    {"folder", 112, 6, layout::Kind::kText},
    {"locked", 651, 1, layout::Kind::kByte},
    {"locked by", 652, 3, layout::Kind::kText},
});
static_assert(layout::IsValidLayout(kLetterHeaderFields, kLetterHeaderSize));

consteval const layout::Field& LetterField(std::string_view name) {
  return layout::Named(kLetterHeaderFields, name);
}

// Pages: numbers 1-99, records of at most 13310 bytes (the largest record of P6.DAT).
constexpr int kMaxPageNumber = 99;
constexpr std::size_t kPageBufferSize = 13310;
constexpr std::size_t kPageKeyWidth = 9;
// The most lines a page holds and the most characters a line holds.
constexpr int kMaxPageLines = 100;
constexpr std::size_t kMaxLineWidth = 132;

inline constexpr auto kLetterPageFields = std::to_array<layout::Field>({
    {"length", 0, 2, layout::Kind::kWord},
    {"key", 2, kPageKeyWidth, layout::Kind::kText},
    {"previous", 11, 2, layout::Kind::kWord},
    {"next", 13, 2, layout::Kind::kWord},
});
static_assert(layout::IsValidLayout(kLetterPageFields, 15));
constexpr std::size_t kPageLinesOffset = 15;

consteval const layout::Field& PageField(std::string_view name) {
  return layout::Named(kLetterPageFields, name);
}

// "L" + the name cut or blank-padded to 6: key 0 of the letter's header.
std::string LetterKey(std::string_view name);

// "%7.7s%02d": the page's key. REQUIRES: 0 <= page <= 99.
std::string PageKey(std::string_view letter_key, int page);

// A new letter's header: the name, margins 8 and 73, first and last page 1, the
// word-processor code given.
std::array<Byte, kLetterHeaderSize> NewLetterHeader(std::string_view name, char word_processor);

// The lines of a stored page (its envelope count of bytes, at most the buffer): at most
// `lines` of them (bounded to 1..kMaxPageLines), each cut to kMaxLineWidth, none read past
// the record's end. Lines the record lacks are empty.
std::vector<std::string> PageLines(ConstByteSpan page, int lines);

// A page record: key, links and the lines right-trimmed (cut to kMaxLineWidth), at most
// kMaxPageLines of them. The record never passes kPageBufferSize: 100 full lines of 132
// would need 13315 bytes, so the text of the last lines is cut where it would.
std::vector<Byte> PackPage(std::string_view key, int previous, int next,
                           const std::vector<std::string>& lines);

}  // namespace ov::records

#endif  // OV_RECORDS_LETTER_RECORDS_H_
