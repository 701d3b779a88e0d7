// The options record of PARM.SYS (key "*******", seven asterisks): system options read once at
// start-up. Start-up takes the word-processor code, the documents directory and the document
// extension; the other fields belong to letters and printing.
//
//   offset  width  field
//   0       2      envelope: the record's length
//   2       7      key "*******"
//   14      4 x 6  default printer id of printer port d (d = 0-3) at 14 + 6 * d
//   39      1      word-processor code (blank or '0' none, '1'-'5' a word processor,
//                  '6' ODT and DOCX documents)
//   40      30     word-processor program path
//   70      30     documents directory; trailing blanks removed, "\" appended when not empty
//   100     3      document extension: "." + these characters, none when blank
//   103     1      option character passed to the word-processor helper

#ifndef OV_SETTINGS_OPTIONS_RECORD_H_
#define OV_SETTINGS_OPTIONS_RECORD_H_

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/coding.h"
#include "platform/layout.h"
#include "session/session.h"

namespace ov::settings {

inline constexpr char kParmFileName[] = "PARM.SYS";
inline constexpr char kOptionsKey[] = "*******";

namespace options_layout {

using enum layout::Kind;

// clang-format off
inline constexpr layout::Field kOptionsRecord[] = {
    {"envelope", 0, 2, kWord},
    {"key", 2, 7, kText},
    {"port printer ids", 14, 6, kText, 4},
    {"word processor", 39, 1, kByte},
    {"word processor path", 40, 30, kText},
    {"documents directory", 70, 30, kText},
    {"document extension", 100, 3, kText},
    {"helper option", 103, 1, kByte},
};
// clang-format on

}  // namespace options_layout

using options_layout::kOptionsRecord;

constexpr std::size_t kOptionsRecordSize = 104;
static_assert(layout::IsValidLayout(kOptionsRecord, kOptionsRecordSize));

// The options-record field named `name`; a name the table lacks is a compile error.
consteval const layout::Field& OptionsField(std::string_view name) {
  return layout::Named(kOptionsRecord, name);
}

// Key 0 of PARM.SYS.
constexpr std::size_t kParmKeyLength = OptionsField("key").width;

// Takes the word-processor code, documents directory and document extension of an options
// record into the session. An all-zero record gives code 0, no directory and no extension.
// REQUIRES: record.size() >= kOptionsRecordSize.
void TakeOptions(ConstByteSpan record, Session* session);

using OptionsRecord = std::array<Byte, kOptionsRecordSize>;

// The options record as PARM.SYS holds it now (opened read-only for the read when it is not
// open already); nullopt when it cannot be read.
std::optional<OptionsRecord> ReadOptionsRecord();

}  // namespace ov::settings

#endif  // OV_SETTINGS_OPTIONS_RECORD_H_
