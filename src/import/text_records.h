// The record-wise import formats of other programs: CSV files (RFC 4180: a header row, then
// one contact a record; fields quoted with double quotes may hold commas, doubled quotes and
// line breaks) and vCard files (3.0 and 4.0: folded lines, escaped values). Both are UTF-8;
// their text is stored in code page 437.

#ifndef OV_IMPORT_TEXT_RECORDS_H_
#define OV_IMPORT_TEXT_RECORDS_H_

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ov::import {

// The next line of a file, its line end ("\n", "\r\n") included: false at the end.
bool ReadFileLine(std::FILE* file, std::string* line);

// The code page 437 form of UTF-8 text. Line breaks and tabs become blanks, other control
// characters are dropped. Returns "" or what is wrong: text that is not UTF-8, or a
// character code page 437 does not hold (named as U+XXXX).
std::string Utf8ToStored(std::string_view utf8, std::string* stored);

// One record of a CSV file.
struct CsvRecord {
  long line = 0;                    // the physical line it begins on, from 1
  std::vector<std::string> fields;  // as in the file (UTF-8)
};

// Reads a CSV file record by record (libcsv, strict quoting, blanks kept: the conventions of
// merge/csv_text.h, whose CsvRecord writes a record back). The caller owns the stream.
class CsvReader {
 public:
  explicit CsvReader(std::FILE* file);
  ~CsvReader();
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // The next record: true with *record, false at the end or on a malformed file (error()).
  bool Next(CsvRecord* record);
  // "" or what was wrong with the file, with its line.
  const std::string& error() const { return error_; }

 private:
  struct Parser;
  std::FILE* file_;
  Parser* parser_;
  std::string error_;
};

// One vCard: its properties in file order, names in upper case without group.
struct VcardProperty {
  std::string name;                               // "TEL"
  std::map<std::string, std::string> parameters;  // "TYPE" -> "work,voice" (upper case)
  std::vector<std::string> components;            // value split at ';', unescaped
};
struct Vcard {
  long line = 0;    // the line of BEGIN:VCARD
  std::string raw;  // the card's lines as in the file, for the reject file
  std::vector<VcardProperty> properties;
};

// Reads the vCards of a file: unfolds continuation lines, splits names, parameters and
// values, unescapes "\n", "\,", "\;" and "\\". The caller owns the stream.
class VcardReader {
 public:
  explicit VcardReader(std::FILE* file) : file_(file) {}
  // The next card: true with *card; false at the end. A card without its END line is
  // returned with error() set.
  bool Next(Vcard* card);
  const std::string& error() const { return error_; }

 private:
  // One unfolded line, its physical lines as read and the number of the first.
  bool ReadLine(std::string* line, std::string* raw, long* number);
  std::FILE* file_;
  long line_ = 0;
  std::string pending_;  // a physical line read ahead while unfolding
  long pending_line_ = 0;
  bool has_pending_ = false;
  std::string error_;
};

}  // namespace ov::import

#endif  // OV_IMPORT_TEXT_RECORDS_H_
