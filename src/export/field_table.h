// The fields an export writes, in field-number order, each with what the field description
// lines tell of it and the width its value takes in fixed-field lines.
//
// Field numbers are those of the extended contact dictionary: 4-11 the eight address block
// lines (Alpha, 37 characters), 12-20 the activity fields with their types and the lengths
// of their values (records/field_dictionary.h: the comment field is its first 24
// characters), 21 up the dictionary's fields. Fields 0-3 are never exported.
//
// Export width: 16 for Numeric, Dollar and Percent; 8 for Date; 10 for Phone Number (20 with
// EUROPHON); 4 for Time; 20 for a coded field when codes go out as their descriptions;
// Integer at least 6 and Tiny Integer at least 3 characters, so any value fits; else the
// field's length.

#ifndef OV_EXPORT_FIELD_TABLE_H_
#define OV_EXPORT_FIELD_TABLE_H_

#include <string>
#include <vector>

#include "platform/coding.h"
#include "records/field_dictionary.h"
#include "store/record_manager.h"

namespace ov::exporting {

constexpr int kFirstAddressField = 4;
constexpr int kLastAddressField = 11;
constexpr int kAddressFieldWidth = 37;

struct ExportColumn {
  int number = 0;
  std::string name;  // 15 characters, blank-padded
  int type = 0;
  int length = 0;
  int decimals = 0;
  int width = 0;         // the export width
  char code_kind = ' ';  // the P3.DAT code kind of a coded field; blank for none
};

// The columns of the fields `selection` chooses (byte 14 + n 'Y' for field n; empty: every
// field from 21 up). `dictionary` is the extended contact dictionary, `ddb` DDB.SYS open (0:
// no field counts as coded); `descriptions` when coded fields go out as descriptions. A
// field the dictionary lacks, or of numbers 0-3, is left out.
std::vector<ExportColumn> BuildColumns(const records::DictionaryBlock& dictionary,
                                       store::Handle ddb, ConstByteSpan selection,
                                       bool descriptions);

// The type letter of a field description line: "aAcCLZSN$%DPITi"[type]; 'a' for the text
// block, the line list and other types past the string.
char TypeLetter(int type);

}  // namespace ov::exporting

#endif  // OV_EXPORT_FIELD_TABLE_H_
