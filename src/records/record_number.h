// Record numbers of contacts and companies: 10 characters, key 0 of P1.DAT and P2.DAT.
// Every number typed is normalised before it is used, and new numbers come from the
// database's CounterRecord in VOLUME.SYS, one counter for contacts and companies alike.

#ifndef OV_RECORDS_RECORD_NUMBER_H_
#define OV_RECORDS_RECORD_NUMBER_H_

#include "platform/coding.h"
#include "store/record_manager.h"

namespace ov::records {

// The allocator's own status: the counter has no number left that fits the 10 characters
// beside the prefix (every later candidate would be cut to one already handed out).
constexpr store::Status kNoNumberLeft = 1100;

// Rewrites the 10 characters of a record number in place. The value is the characters up to
// the first NUL, with every blank removed; then
//   LEFTJUST set:   a value of digits only is right-justified in 10 columns, any other
//                   value left-justified;
//   RIGHTJUST set:  right-justified;
//   otherwise:      the prefix (the leading run of letters and "_!@#$%^&*-+|<>?=\/.") stays
//                   in front, and the rest, without control characters, is right-justified
//                   in the remaining columns: "AB12" becomes "AB", 6 blanks, "12".
// The variables count when set, whatever their value.
// REQUIRES: number.size() == 10.
void NormaliseRecordNumber(ByteSpan number);
// The same, then shows the 10 characters at (row, column) in the highlight colour.
void NormaliseRecordNumber(ByteSpan number, int row, int column);

// The files whose numbers a new record number must not take: contacts and companies share
// one counter and no number is held in both files. A handle of 0 is a file the database
// does not have.
struct NumberedFiles {
  store::Handle p1 = 0;  // contacts
  store::Handle p2 = 0;  // companies
};

// Puts a record number no contact and no company has into bytes 2..11 of `record`. The prefix
// is the leading run of letters and "_" of the number as typed there (it may be empty). The
// counter record ("06" + the session's database name) is locked in VOLUME.SYS (`volume`),
// retrying while another process holds it, and read (a missing one starts at 0). Then the
// counter grows by 1 until the candidate, the prefix followed by the counter right-justified
// in the remaining columns and normalised, is in neither file (key-only reads); a counter
// set back below numbers in use so skips them. With `show` every candidate is shown at
// row 4, column 13. The counter record is written back (length 38) and unlocked.
// Returns 0 on success. When the lock, the read, a test of either file or the write fails, or
// the counter has no number left (kNoNumberLeft), the record and the counter stay as they
// were, the lock is released and that status is returned; a failing unlock after the write
// returns its status with the number already in the record.
// REQUIRES: record.size() >= 12.
store::Status AllocateRecordNumber(ByteSpan record, store::Handle volume,
                                   const NumberedFiles& files, bool show);

}  // namespace ov::records

#endif  // OV_RECORDS_RECORD_NUMBER_H_
