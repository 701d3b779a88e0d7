// The text of one field's value: as the delimited and fixed-field lines write it, and plainly
// for CSV and vCard.

#ifndef OV_EXPORT_VALUE_TEXT_H_
#define OV_EXPORT_VALUE_TEXT_H_

#include <map>
#include <string>
#include <string_view>

#include "export/field_table.h"
#include "platform/coding.h"
#include "store/record_manager.h"

namespace ov::exporting {

// Code descriptions from P3.DAT, each code read once.
class CodeDescriptions {
 public:
  // `p3` open; 0: every description is missing.
  explicit CodeDescriptions(store::Handle p3) : p3_(p3) {}
  // The description of the code record of `kind` and `code` (DescriptionText); 20 blanks
  // when there is none.
  const std::string& Get(char kind, std::string_view code);

 private:
  store::Handle p3_;
  std::map<std::string, std::string> cache_;
};

// A code record's description in 20 characters: cut or blank-padded. The description is
// the record's own (records/code_record.h): a country's name never takes in the first
// characters of its address template.
std::string DescriptionText(ConstByteSpan record);

// The value text of a field of the lines, `bytes` its value in the record (empty: a field
// without one, written as blanks):
//   Numeric, Dollar, Percent  "%16.*f" with the field's decimals; sixteen '*' above
//                             2147483647 or below -2147483647
//   Date                      MMDDYYYY from the stored YYYYMMDD
//   Integer, Tiny Integer     the number, right-aligned in the export width
//   Phone Number              its first characters, left-aligned in the export width
//   Time                      the four characters
//   others                    the bytes as text of the field's length, as "%*.*s" prints
//                             them (text ends at a NUL and is then right-aligned)
//   coded fields with `descriptions` (codes non-null): the code's description.
std::string LineValue(const ExportColumn& column, ConstByteSpan bytes, CodeDescriptions* codes);

// True for the values the delimited lines write as numbers (no quotes): Numeric, Dollar,
// Percent, Integer and Tiny Integer.
bool IsNumberValue(const ExportColumn& column, bool descriptions);

// "%4.4s%4.4s" of characters 5-8 and 1-4 of a stored date: MMDDYYYY.
std::string MonthDayYear(ConstByteSpan date);

// The value as UTF-8 text without the blanks that pad it: numbers in decimal ("%.*f" with
// the field's decimals, integers as they are), dates as YYYY-MM-DD and times as HH:MM
// (empty when blank), a coded field with `codes` its description, text converted from code
// page 437.
std::string PlainValue(const ExportColumn& column, ConstByteSpan bytes, CodeDescriptions* codes);

// "YYYY-MM-DD" of a stored date; "" when it is blank or not digits.
std::string IsoDate(ConstByteSpan date);

// Stored text (up to a NUL) as UTF-8 without the blanks that end it.
std::string PlainText(ConstByteSpan bytes);
std::string PlainText(std::string_view bytes);
// A code's description as UTF-8 without the blanks around it; the code itself (trimmed)
// without `codes`.
std::string PlainCode(CodeDescriptions* codes, char kind, ConstByteSpan code);

}  // namespace ov::exporting

#endif  // OV_EXPORT_VALUE_TEXT_H_
