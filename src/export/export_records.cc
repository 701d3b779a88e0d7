/*
 * Translates export formats to and from their three-letter codes through one table, and builds the
 * record keys of an export definition.
 */
#include "export/export_records.h"

#include <array>

namespace ov::exporting {
namespace {

constexpr std::array<std::pair<Format, std::string_view>, 5> kFormats = {{
    {Format::kDelimited, "ACD"},
    {Format::kFixed, "FFF"},
    {Format::kCsv, "CSV"},
    {Format::kVCard3, "VC3"},
    {Format::kVCard4, "VC4"},
}};

}  // namespace

bool ParseFormat(std::string_view text, Format* format) {
  for (const auto& [f, name] : kFormats) {
    if (text == name) {
      *format = f;
      return true;
    }
  }
  // Matching is exact: "csv" is refused, and *format stays as it was.
  return false;
}

std::string_view FormatName(Format format) {
  for (const auto& [f, name] : kFormats) {
    if (f == format) return name;
  }
  return "";
}

std::string ExportKey(std::string_view name) {
  std::string key(1, kExportKind);
  key += name.substr(0, kExportNameWidth);
  // "LIST" gives "ELIST" and two blanks, so the suffix of a detail key starts at offset 7.
  key.resize(kExportKeyWidth, ' ');
  return key;
}

std::string SelectionKey(std::string_view name) { return ExportKey(name) + "05"; }
std::string EmailKey(std::string_view name) { return ExportKey(name) + "EM"; }

}  // namespace ov::exporting
