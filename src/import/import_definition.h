// Import definitions: an import header in P5.DAT (kind 'I', key "I" + the 6-character name)
// and its detail record "01" in P6.DAT (key: the 7-character header key and "01"). The menu
// program and ovsetup write them; an import only reads them.
//
// Import header (704 bytes):
//   offset  width  field
//   0       2      envelope
//   2       7      key: 'I' and the import name
//   9       30     description
//   39      1      mode: '1' add every line; '2' add those not found; '3' update those found;
//                  '4' update those found, add the others
//   40      1      drive letter of the import file
//   41      30     file name; '*' and '?' match every file of a pattern, in name order
//   71      3      layout: "ACD" comma-delimited, "FFF" fixed-field, "CSV" a header row and
//                  quoted fields, "VCF" vCard 3.0 or 4.0
//   74      1      'Y': import code lines
//   75      1      'Y': import activity lines
//   76      1      'Y': import activity comment lines
//   77      1      'Y': build the salutation of each contact written
//   78      6x10   tags: field descriptions, codes, contacts, activities, comments, end
//   138     1      with mode '3': 'Y' updates by record number only
//   139     1      'Y': a new contact's company must match on the zip code too
//   140     4      column (digits) of a zip-code extension joined to field 28
//   144     1      'Y': a contact with the e-mail address, or the name and company, of one in
//                  the database is that contact (updated or skipped by the mode, never added
//                  twice)
//   145     3      field number (digits) of the e-mail address (vCard EMAIL)
//   148     3      field number (digits) of the notes (vCard NOTE)
//   151     1      'Y': preview: count what the import would do, then ask before writing
//
// Import detail (2808 bytes), for each field number n of the extended contact dictionary:
//   14 + 2n    the column (16-bit, from 1) of the file that feeds field n; 0 for none
//   414 + n    'P' the field identifies the contact; 'Y' it must match too
//   614 + n    'Y' replace; 'R' replace when the value is not blank; '+' add; '-' subtract

#ifndef OV_IMPORT_IMPORT_DEFINITION_H_
#define OV_IMPORT_IMPORT_DEFINITION_H_

#include <array>
#include <string>
#include <string_view>

#include "platform/coding.h"
#include "platform/layout.h"
#include "store/record_manager.h"

namespace ov::import {

constexpr std::size_t kImportHeaderSize = 704;
constexpr std::size_t kImportDetailSize = 2808;
constexpr int kImportFields = 200;
constexpr char kImportKind = 'I';
constexpr int kTags = 6;
constexpr std::size_t kTagWidth = 10;

enum Tag { kTagDescription, kTagCode, kTagContact, kTagActivity, kTagComment, kTagEnd };

namespace header_layout {
using enum layout::Kind;
// clang-format off
inline constexpr layout::Field kImportHeader[] = {
    {"envelope", 0, 2, kWord},
    {"key", 2, 7, kText},
    {"description", 9, 30, kText},
    {"mode", 39, 1, kByte},
    {"drive", 40, 1, kByte},
    {"file name", 41, 30, kText},
    {"layout", 71, 3, kText},
    {"codes", 74, 1, kByte},
    {"activities", 75, 1, kByte},
    {"comments", 76, 1, kByte},
    {"salutation", 77, 1, kByte},
    {"tags", 78, kTagWidth, kText, kTags},
    {"update by number", 138, 1, kByte},
    {"company zip", 139, 1, kByte},
    {"zip extension column", 140, 4, kText},
    {"duplicates", 144, 1, kByte},
    {"e-mail field", 145, 3, kText},
    {"notes field", 148, 3, kText},
    {"preview", 151, 1, kByte},
};
inline constexpr layout::Field kImportDetail[] = {
    {"envelope", 0, 2, kWord},
    {"key", 2, 9, kText},
    {"columns", 14, 2, kWord, kImportFields},
    {"match", 414, 1, kByte, kImportFields},
    {"update", 614, 1, kByte, kImportFields},
};
// clang-format on
}  // namespace header_layout

static_assert(layout::IsValidLayout(header_layout::kImportHeader, kImportHeaderSize));
static_assert(layout::IsValidLayout(header_layout::kImportDetail, kImportDetailSize));

consteval const layout::Field& HeaderField(std::string_view name) {
  return layout::Named(header_layout::kImportHeader, name);
}
consteval const layout::Field& DetailField(std::string_view name) {
  return layout::Named(header_layout::kImportDetail, name);
}

enum class Layout { kAcd, kFff, kCsv, kVcard };

// A definition decoded.
struct ImportDefinition {
  std::string name;  // 6 characters, blank-padded
  char mode = '4';
  char drive = ' ';
  std::string file_name;  // right-trimmed
  Layout layout = Layout::kAcd;
  bool codes = false, activities = false, comments = false, salutation = false;
  std::array<std::string, kTags> tags;  // right-trimmed
  bool update_by_number = false;
  bool company_zip = false;
  int zip_extension_column = 0;
  bool duplicates = false;
  int email_field = 0, notes_field = 0;
  bool preview = false;
  std::array<int, kImportFields> columns{};
  std::array<char, kImportFields> match{};
  std::array<char, kImportFields> update{};
};

// The P5.DAT key of an import name: "I" and the name blank-padded to 6.
std::string HeaderKey(std::string_view name);

// Decodes a header and its detail (a detail shorter than its table reads as zero). Returns
// "" or what is wrong: an unknown mode or layout.
std::string DecodeDefinition(ConstByteSpan header, ConstByteSpan detail,
                             ImportDefinition* definition);

// Reads definition `name` from P5.DAT and P6.DAT (open at p5 and p6). Returns "" or what
// is wrong: a header or detail missing (with the status), or what DecodeDefinition says.
std::string ReadDefinition(store::Handle p5, store::Handle p6, std::string_view name,
                           ImportDefinition* definition);

}  // namespace ov::import

#endif  // OV_IMPORT_IMPORT_DEFINITION_H_
