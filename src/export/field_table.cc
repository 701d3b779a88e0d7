/*
 * Turns the dictionary and a selection into the list of columns an export writes. BuildColumns
 * goes through the field numbers in order, asks Selected about each, and fills in name, type and
 * length before CodeKind and Width complete the column. TypeLetter separately gives the letter for
 * a field type.
 */
#include "export/field_table.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "dictionary/coded_field_record.h"
#include "dictionary/field_names.h"
#include "export/export_records.h"
#include "forms/field_types.h"
#include "forms/national.h"
#include "ui/text.h"

namespace ov::exporting {
namespace {

// Indexed by the type number, so the order of the letters must follow the numbering of the field
// types.
constexpr std::string_view kTypeLetters = "aAcCLZSN$%DPITi";
constexpr int kDescriptionWidth = 20;
constexpr int kIntegerWidth = 6;
constexpr int kTinyIntegerWidth = 3;
// The characters of the comment lines that field 17 holds.
constexpr int kCommentFieldLength = 24;

// An empty selection means the own fields alone; address lines and other fields below 21 need an
// explicit 'Y'. A number past the end of the selection is not selected.
bool Selected(ConstByteSpan selection, int n) {
  if (selection.empty()) return n >= records::kFirstOwnField;
  const std::size_t at = kSelectionOffset + static_cast<std::size_t>(n);
  return at < selection.size() && selection[at] == 'Y';
}

// The P3.DAT code kind of a coded dictionary field; blank when it has none.
char CodeKind(store::Handle ddb, const std::string& name) {
  // Lets a caller without an open dictionary file build columns, all of them uncoded.
  if (ddb == 0) return ' ';
  const std::optional<dictionary::CodedField> coded = dictionary::ReadCodedField(ddb, name);
  if (!coded || !coded->ShownCoded() || coded->key_prefix.empty()) return ' ';
  std::string file = coded->code_file;
  ui::TrimRight(file);
  // The name is trimmed and put in capitals first, so "p3.dat " matches too. Codes kept in another
  // file give a blank kind.
  std::transform(file.begin(), file.end(), file.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return file == "P3.DAT" ? coded->key_prefix[0] : ' ';
}

int Width(const ExportColumn& c, bool descriptions) {
  // Comes before the type, since the description replaces the value whatever the field's type.
  if (c.code_kind != ' ' && descriptions) return kDescriptionWidth;
  switch (c.type) {
    case forms::kNumeric:
    case forms::kDollar:
    case forms::kPercent:
      return 16;
    case forms::kDate:
      return 8;
    case forms::kPhone:
      return forms::EuroPhone() ? 20 : 10;
    case forms::kTime:
      return 4;
    case forms::kInteger:
      // The length is only a minimum here: 4 gives a width of 6, while 8 stays 8.
      return std::max(c.length, kIntegerWidth);
    case forms::kTinyInteger:
      return std::max(c.length, kTinyIntegerWidth);
    default:
      return c.length;
  }
}

}  // namespace

std::vector<ExportColumn> BuildColumns(const records::DictionaryBlock& dictionary,
                                       store::Handle ddb, ConstByteSpan selection,
                                       bool descriptions) {
  std::vector<ExportColumn> columns;
  // The bound is exclusive, so the 1 added keeps the highest export field itself in range.
  const int count = std::min(records::FieldCount(dictionary), kMaxExportField + 1);
  for (int n = kFirstAddressField; n < count; ++n) {
    if (!Selected(selection, n)) continue;
    ExportColumn c;
    c.number = n;
    if (n <= kLastAddressField) {
      // The name table starts with field 1, so field n is at n - 1.
      c.name = dictionary::kMergeFieldNames[n - 1];
      c.type = forms::kAlpha;
      c.length = kAddressFieldWidth;
    } else {
      const records::FieldEntry e = records::EntryAt(dictionary, n);
      c.name = e.name;
      c.type = e.type;
      c.length = n == 17 ? kCommentFieldLength : e.length;
      c.decimals = e.decimals;
      if (n >= records::kFirstOwnField) c.code_kind = CodeKind(ddb, e.name);
    }
    // Names are padded or cut to 15 characters, after CodeKind has looked the field up by its
    // unchanged name.
    c.name.resize(15, ' ');
    c.width = Width(c, descriptions);
    columns.push_back(c);
  }
  return columns;
}

char TypeLetter(int type) {
  // A type number outside the table, such as 15 or a negative one, gets 'a'.
  return type >= 0 && static_cast<std::size_t>(type) < kTypeLetters.size() ? kTypeLetters[type]
                                                                           : 'a';
}

}  // namespace ov::exporting
