/*
 * Loads a stored import definition, which is split over two records, into an ImportDefinition.
 * ReadDefinition fetches the header from p5 and the field detail from p6, under keys that
 * HeaderKey begins, and passes both to DecodeDefinition, which checks and converts them. Both
 * return "" on success and otherwise a message. After a failure the definition may be partly
 * filled, so it should not be used.
 */
#include "import/import_definition.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "ui/text.h"

namespace ov::import {
namespace {

std::string RightTrimmed(std::string text) {
  ui::TrimRight(text);
  return text;
}

// Characters other than digits are skipped, so " 12" gives 12 and a blank field 0.
int Digits(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
  }
  return value;
}

bool IsYes(ConstByteSpan header, const layout::Field& field) {
  return layout::GetByte(header, field) == 'Y';
}

}  // namespace

// Seven characters: the kind, then the name cut or blank-padded to 6, so "ABC" is followed by
// three blanks.
std::string HeaderKey(std::string_view name) {
  std::string key(1, kImportKind);
  key += name.substr(0, 6);
  key.resize(7, ' ');
  return key;
}

std::string DecodeDefinition(ConstByteSpan header, ConstByteSpan detail,
                             ImportDefinition* definition) {
  if (header.size() < kImportHeaderSize) return "the import header is too short";
  ImportDefinition& d = *definition;
  d.name = layout::GetText(header, HeaderField("key")).substr(1);
  d.name.resize(6, ' ');
  d.mode = static_cast<char>(layout::GetByte(header, HeaderField("mode")));
  // The mode stays a character, '1' to '4', not a number.
  if (d.mode < '1' || d.mode > '4') return std::string("unknown mode '") + d.mode + "'";
  d.drive = static_cast<char>(layout::GetByte(header, HeaderField("drive")));
  d.file_name = RightTrimmed(layout::GetText(header, HeaderField("file name")));
  const std::string kind = layout::GetText(header, HeaderField("layout"));
  static constexpr std::pair<std::string_view, Layout> kLayouts[] = {
      {"ACD", Layout::kAcd}, {"FFF", Layout::kFff}, {"CSV", Layout::kCsv}, {"VCF", Layout::kVcard}};
  const auto* found = std::find_if(std::begin(kLayouts), std::end(kLayouts),
                                   [&](const auto& l) { return l.first == kind; });
  // The spelling must match exactly; "csv" in lower case is refused.
  if (found == std::end(kLayouts)) return "unknown layout \"" + kind + "\"";
  d.layout = found->second;
  d.codes = IsYes(header, HeaderField("codes"));
  d.activities = IsYes(header, HeaderField("activities"));
  d.comments = IsYes(header, HeaderField("comments"));
  d.salutation = IsYes(header, HeaderField("salutation"));
  for (int t = 0; t < kTags; ++t)
    d.tags[t] = RightTrimmed(layout::GetText(header, HeaderField("tags"), t));
  d.update_by_number = IsYes(header, HeaderField("update by number"));
  d.company_zip = IsYes(header, HeaderField("company zip"));
  d.zip_extension_column = Digits(layout::GetText(header, HeaderField("zip extension column")));
  d.duplicates = IsYes(header, HeaderField("duplicates"));
  d.email_field = Digits(layout::GetText(header, HeaderField("e-mail field")));
  d.notes_field = Digits(layout::GetText(header, HeaderField("notes field")));
  d.preview = IsYes(header, HeaderField("preview"));
  // A detail shorter than kImportDetailSize is filled up with zero bytes, so the fields it lacks
  // get column 0 and marks that are neither 'P' nor 'Y'.
  std::vector<Byte> full(kImportDetailSize, 0);
  std::copy_n(detail.begin(), std::min(detail.size(), full.size()), full.begin());
  for (int n = 0; n < kImportFields; ++n) {
    d.columns[n] = layout::GetWord(full, DetailField("columns"), n);
    d.match[n] = static_cast<char>(layout::GetByte(full, DetailField("match"), n));
    d.update[n] = static_cast<char>(layout::GetByte(full, DetailField("update"), n));
  }
  return "";
}

std::string ReadDefinition(store::Handle p5, store::Handle p6, std::string_view name,
                           ImportDefinition* definition) {
  const std::string key = HeaderKey(name);
  std::vector<Byte> header(kImportHeaderSize, 0), detail(kImportDetailSize, 0);
  if (store::Status s = store::ReadRecord(p5, key, header); s != 0) {
    return "no import definition " + key.substr(1) + " (status " + std::to_string(s) + ")";
  }
  // The detail's key is the header's seven characters and "01", nine in all.
  if (store::Status s = store::ReadRecord(p6, key + "01", detail); s != 0) {
    return "import " + key.substr(1) + " has no field detail (status " + std::to_string(s) + ")";
  }
  return DecodeDefinition(header, detail, definition);
}

}  // namespace ov::import
