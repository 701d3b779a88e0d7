// The step detail of a LETTER task step (P7.DAT, key task id + the step number + 9 as
// "%2d"): where the letters of the step go. The letter itself is the step's argument.
//
//   offset  width  field
//   0       2      record envelope (256)
//   2       12     key
//   14      1      destination: '1'-'3' printer port, 'F' file, 'S' screen, 'E' e-mail,
//                  'P' PDF file; below '$' (not set) the printer selection screen asks
//   15      6      printer id: the printer definition ("P" + id in PARM.SYS) of a port or
//                  a file
//   21      1      zero
//   22      30     output file name of a file or a PDF; ">>" in it appends to a file
//   52      2      copies of each letter (1 and up)
//   54      1      'N': no question for the form before printing to a port; else asked
// Every other byte is zero. Bytes 14 to 51 are laid out as the first 38 bytes of the
// current printer definition (external/printer_records.h) and are copied into it.

#ifndef OV_RECORDS_LETTER_STEP_DETAIL_H_
#define OV_RECORDS_LETTER_STEP_DETAIL_H_

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/layout.h"

namespace ov::records {

constexpr std::size_t kLetterDetailSize = 256;
constexpr std::size_t kLetterOutputOffset = 14;
constexpr std::size_t kLetterOutputWidth = 38;

inline constexpr auto kLetterDetailFields = std::to_array<layout::Field>({
    {"length", 0, 2, layout::Kind::kWord},
    {"key", 2, 12, layout::Kind::kText},
    {"destination", 14, 1, layout::Kind::kByte},
    {"printer id", 15, 6, layout::Kind::kText},
    {"file name", 22, 30, layout::Kind::kText},
    {"copies", 52, 2, layout::Kind::kWord},
    {"form check", 54, 1, layout::Kind::kByte},
});
static_assert(layout::IsValidLayout(kLetterDetailFields, kLetterDetailSize));

consteval const layout::Field& LetterDetailField(std::string_view name) {
  return layout::Named(kLetterDetailFields, name);
}

static_assert(LetterDetailField("file name").End() == kLetterOutputOffset + kLetterOutputWidth);

// A destination below this is not set.
constexpr Byte kFirstDestination = '$';

}  // namespace ov::records

#endif  // OV_RECORDS_LETTER_STEP_DETAIL_H_
