// The records of an export definition: its header in P5.DAT and its details in P6.DAT.
//
// ExportHeader (P5.DAT, 704 bytes; key 0 "E" + name):
//   offset  width  field
//   0       2      record envelope (704)
//   2       1      kind 'E'
//   3       6      export name
//   9       30     description
//   39      1      drive letter of the export file; 'A' or 'B' a diskette; blank: none, the
//                  name is taken as it is (relative names in the system directory)
//   40      30     file name; a '>' in it appends to the file (the '>' is not part of the name)
//   70      1      'Y': field description lines
//   71      1      'Y': field description lines and code lines
//   72      1      'Y': code descriptions (20 characters) in place of the codes of coded fields
//                  and activity codes
//   73      1      'Y': activity lines
//   74      1      'Y': activity comment lines
//   81      1      'N': the detail "05" chooses the fields; else every field from 21 up
//   82      3      the format: "ACD" comma-delimited lines, "FFF" fixed-field lines, "CSV"
//                  comma-separated values, "VC3" vCard 3.0, "VC4" vCard 4.0
//   85      1      'Y': the address block keeps the company name
//   86      10     tag of the field description lines
//   96      10     tag of the code lines
//   106     10     tag of the contact lines; when not blank, company lines and the end line
//                  are written too
//   116     10     tag of the activity lines
//   126     10     tag of the activity comment lines
//   136     10     tag of the end line
//   146     2      vCard: the field number (21 up) of the contact's e-mail address; 0 none
//   148     2      vCard: the field number of the note (NOTE); 0 none
//   150     30     CSV: the file of the activities; blank: the export file's name with "-ACT"
//                  before its extension
// Every other byte is zero. Tags are right-trimmed before use.
//
// Field selection (P6.DAT, key the 7-character export key and "05", 256 bytes): byte 14 + n
// is 'Y' when field n is exported.
//
// E-mail (P6.DAT, key the export key and "EM", 262 bytes), present when the export goes by
// e-mail: 10 recipient ids of 7 characters at 11, the subject (60) at 81 and four message
// lines of 30 at 141.

#ifndef OV_EXPORT_EXPORT_RECORDS_H_
#define OV_EXPORT_EXPORT_RECORDS_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/layout.h"

namespace ov::exporting {

constexpr std::size_t kExportHeaderSize = 704;
constexpr char kExportKind = 'E';
constexpr std::size_t kExportKeyWidth = 7;
constexpr std::size_t kExportNameWidth = 6;
constexpr std::size_t kTagWidth = 10;

inline constexpr auto kExportHeaderFields = std::to_array<layout::Field>({
    {"length", 0, 2, layout::Kind::kWord},
    {"kind", 2, 1, layout::Kind::kByte},
    {"name", 3, 6, layout::Kind::kText},
    {"description", 9, 30, layout::Kind::kText},
    {"drive", 39, 1, layout::Kind::kByte},
    {"file name", 40, 30, layout::Kind::kText},
    {"descriptions", 70, 1, layout::Kind::kByte},
    {"codes", 71, 1, layout::Kind::kByte},
    {"code descriptions", 72, 1, layout::Kind::kByte},
    {"activities", 73, 1, layout::Kind::kByte},
    {"comments", 74, 1, layout::Kind::kByte},
    {"all fields", 81, 1, layout::Kind::kByte},
    {"format", 82, 3, layout::Kind::kText},
    {"company address", 85, 1, layout::Kind::kByte},
    {"description tag", 86, kTagWidth, layout::Kind::kText},
    {"code tag", 96, kTagWidth, layout::Kind::kText},
    {"contact tag", 106, kTagWidth, layout::Kind::kText},
    {"activity tag", 116, kTagWidth, layout::Kind::kText},
    {"comment tag", 126, kTagWidth, layout::Kind::kText},
    {"end tag", 136, kTagWidth, layout::Kind::kText},
    {"email field", 146, 2, layout::Kind::kWord},
    {"note field", 148, 2, layout::Kind::kWord},
    {"activity file", 150, 30, layout::Kind::kText},
});
static_assert(layout::IsValidLayout(kExportHeaderFields, kExportHeaderSize));

consteval const layout::Field& ExportField(std::string_view name) {
  return layout::Named(kExportHeaderFields, name);
}

constexpr std::size_t kSelectionDetailSize = 256;
constexpr std::size_t kSelectionOffset = 14;
constexpr int kMaxExportField = static_cast<int>(kSelectionDetailSize - kSelectionOffset) - 1;

constexpr std::size_t kEmailDetailSize = 262;
constexpr int kEmailRecipients = 10;
constexpr int kEmailLines = 4;

inline constexpr auto kEmailDetailFields = std::to_array<layout::Field>({
    {"length", 0, 2, layout::Kind::kWord},
    {"key", 2, 9, layout::Kind::kText},
    {"recipients", 11, 7, layout::Kind::kText, kEmailRecipients},
    {"subject", 81, 60, layout::Kind::kText},
    {"lines", 141, 30, layout::Kind::kText, kEmailLines},
});
static_assert(layout::IsValidLayout(kEmailDetailFields, kEmailDetailSize));

consteval const layout::Field& EmailDetailField(std::string_view name) {
  return layout::Named(kEmailDetailFields, name);
}

// The formats of byte 82.
enum class Format { kDelimited, kFixed, kCsv, kVCard3, kVCard4 };

// The format of the three characters; false for any other value.
bool ParseFormat(std::string_view text, Format* format);
// The three characters of a format.
std::string_view FormatName(Format format);

// "E" + the name cut or blank-padded to 6: key 0 of the header, and the first 7 characters of
// the keys of its details.
std::string ExportKey(std::string_view name);
// The keys of the details: the export key and "05" or "EM".
std::string SelectionKey(std::string_view name);
std::string EmailKey(std::string_view name);

}  // namespace ov::exporting

#endif  // OV_EXPORT_EXPORT_RECORDS_H_
