// ActivityRecord, the records of P4.DAT, in its two forms.
//
// Fixed part (67 bytes, the same in both forms):
//   offset  width  field
//   0       2      record envelope: bytes in the record
//   2       10     record number of the contact
//   12      8      activity date
//   20      1      sequence character: makes the key unique among one contact's activities
//                  of one date
//   21      3      activity code (code kind "0"); "LTS", "ALS" and "FXS" are written by the
//                  letters, "PRI" marks a private activity
//   24      8      follow-up date
//   32      3      follow-up code (code kind "1")
//   35      8      amount (double)
//   43      3      account rep (code kind "2")
//   46      8      completed on
//   54      3      completed by (code kind "2")
//   57      10     record number of the contact's company at the last save
//   67      ...    comment lines
// Key 0 is bytes 2..20 (contact, date, sequence), key 1 bytes 57..66 then 12..20 (company,
// date, sequence).
//
// Working form (4807 bytes, what screens and listings use): the fixed part, then 60 comment
// lines of 79 bytes, each 78 characters blank-padded and a NUL.
// Stored form (in the file): the fixed part, then each line's text without trailing blanks,
// control characters made blanks, followed by a NUL (an empty line is a single NUL).

#ifndef OV_RECORDS_ACTIVITY_RECORD_H_
#define OV_RECORDS_ACTIVITY_RECORD_H_

#include <array>
#include <cstddef>
#include <string>

#include "platform/layout.h"

namespace ov::records {

constexpr std::size_t kActivityFixedSize = 67;
constexpr int kCommentLines = 60;
constexpr std::size_t kCommentLineSize = 79;  // 78 characters and a NUL
constexpr std::size_t kCommentWidth = kCommentLineSize - 1;
constexpr std::size_t kActivityWorkingSize = kActivityFixedSize + kCommentLines * kCommentLineSize;
// Stored lengths are multiples of this.
constexpr std::size_t kActivityLengthUnit = 64;
// The longest stored form: every line full, rounded up to the unit.
constexpr std::size_t kActivityStoredMax =
    (kActivityWorkingSize + kActivityLengthUnit - 1) / kActivityLengthUnit * kActivityLengthUnit;
static_assert(kActivityWorkingSize == 4807 && kActivityStoredMax == 4864);

using ActivityWorkingForm = std::array<Byte, kActivityWorkingSize>;
using ActivityStoredForm = std::array<Byte, kActivityStoredMax>;

inline constexpr auto kActivityFields = std::to_array<layout::Field>({
    {"length", 0, 2, layout::Kind::kWord},
    {"contact number", 2, 10, layout::Kind::kText},
    {"activity date", 12, 8, layout::Kind::kDate},
    {"sequence", 20, 1, layout::Kind::kByte},
    {"activity code", 21, 3, layout::Kind::kText},
    {"follow-up date", 24, 8, layout::Kind::kDate},
    {"follow-up code", 32, 3, layout::Kind::kText},
    {"amount", 35, 8, layout::Kind::kDouble},
    {"account rep", 43, 3, layout::Kind::kText},
    {"completed on", 46, 8, layout::Kind::kDate},
    {"completed by", 54, 3, layout::Kind::kText},
    {"company number", 57, 10, layout::Kind::kText},
    {"comment lines", 67, kCommentLineSize, layout::Kind::kBytes, kCommentLines},
});
static_assert(layout::IsValidLayout(kActivityFields, kActivityWorkingSize));
static_assert(layout::Named(kActivityFields, "comment lines").offset == kActivityFixedSize);
static_assert(layout::Named(kActivityFields, "comment lines").End() == kActivityWorkingSize);

// The fixed fields by name: the one place code finds a field of this record.
namespace activity {
inline constexpr const layout::Field& kLength = layout::Named(kActivityFields, "length");
inline constexpr const layout::Field& kContactNumber =
    layout::Named(kActivityFields, "contact number");
inline constexpr const layout::Field& kActivityDate =
    layout::Named(kActivityFields, "activity date");
inline constexpr const layout::Field& kSequence = layout::Named(kActivityFields, "sequence");
inline constexpr const layout::Field& kActivityCode =
    layout::Named(kActivityFields, "activity code");
inline constexpr const layout::Field& kFollowUpDate =
    layout::Named(kActivityFields, "follow-up date");
inline constexpr const layout::Field& kFollowUpCode =
    layout::Named(kActivityFields, "follow-up code");
inline constexpr const layout::Field& kAmount = layout::Named(kActivityFields, "amount");
inline constexpr const layout::Field& kAccountRep = layout::Named(kActivityFields, "account rep");
inline constexpr const layout::Field& kCompletedOn = layout::Named(kActivityFields, "completed on");
inline constexpr const layout::Field& kCompletedBy = layout::Named(kActivityFields, "completed by");
inline constexpr const layout::Field& kCompanyNumber =
    layout::Named(kActivityFields, "company number");
inline constexpr const layout::Field& kCommentLines =
    layout::Named(kActivityFields, "comment lines");
}  // namespace activity

// The record lengths of the activity file: a stored record is at least `minimum` and at most
// `maximum` bytes long.
struct ActivityFileLengths {
  std::size_t minimum = 0;
  std::size_t maximum = kActivityStoredMax;
};

// An empty working form: zero fixed part, 60 blank lines.
ActivityWorkingForm EmptyActivity();

// The text of comment line `line` (0-59) of a working form: its 78 characters up to a NUL.
// REQUIRES: 0 <= line < kCommentLines.
std::string CommentLine(const ActivityWorkingForm& working, int line);
// Writes comment line `line`: the text cut to 78 characters, blank-padded, then the NUL.
void PutCommentLine(ActivityWorkingForm& working, int line, std::string_view text);

// Packs a working form into its stored form and returns the record length, also written into
// the stored form's envelope: the packed length rounded up to a multiple of 64, raised to
// lengths.minimum and lowered to lengths.maximum (a maximum below the packed length cuts the
// last lines: activity files are made with room for kActivityWorkingSize). Bytes between the
// packed data and that length are zero. A line's text ends at its first NUL.
// REQUIRES: lengths.minimum <= lengths.maximum <= kActivityStoredMax.
std::size_t ToStoredForm(const ActivityWorkingForm& working, ActivityFileLengths lengths,
                         ActivityStoredForm& stored);

// Expands a stored record (its envelope count of bytes, at most stored.size()) into the
// working form: the fixed part copied, then the i-th NUL-terminated text becomes line i (cut
// to 78 characters). Lines the record does not reach are blank, and a record shorter than
// the fixed part leaves the rest of the fixed part zero, so a damaged record never reads
// past its end.
ActivityWorkingForm FromStoredForm(ConstByteSpan stored);

// Takes an activity into its contact's activity summary: the earliest-activity date becomes
// the activity date when that is not later, or when it is empty (blanks, NULs or control
// characters); the latest-activity date and code become the activity's when the date is not
// earlier, or empty.
void TakeIntoSummary(ByteSpan contact, ConstByteSpan activity);

}  // namespace ov::records

#endif  // OV_RECORDS_ACTIVITY_RECORD_H_
