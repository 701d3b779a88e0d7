/*
 * Keeps what differs between word processors in one constant table, so the functions branch little
 * themselves. A caller finds an entry by code, scans a document with it, then asks for each name's
 * value. The entry's prefix and sub-field mark turn a name into a placeholder, which the merge
 * values resolve.
 */
#include "wpmerge/merge_formats.h"

#include <cctype>

#include "merge/placeholder.h"

namespace ov::wpmerge {
namespace {

FieldNames ScanWordPerfectPrefixed(std::string_view document,
                                   FieldNames (*scan)(std::string_view)) {
  const auto prefix = WordPerfectPrefix(document);
  return prefix ? scan(document.substr(*prefix)) : FieldNames{};
}

// clang-format off
constexpr MergeFormat kFormats[] = {
    {'1', "Word",            Family::kMaster,      true,  "F",   'S', ScanWord,          WriteWord},
    {'2', "WordPerfect 5.0", Family::kWordPerfect, false, "FLD", '.', ScanWordPerfect50, WriteWordPerfect50},
    {'3', "WordPerfect 5.1", Family::kWordPerfect, false, "FLD", '.', ScanWordPerfect51, WriteWordPerfect51},
    {'4', "WordStar",        Family::kMaster,      false, "FLD", 'S', ScanWordStar,      WriteWordStar},
    {'5', "WordPerfect 6",   Family::kWordPerfect, false, "FLD", '.', ScanWordPerfect6,  WriteWordPerfect6},
    {'6', "ODT and DOCX",    Family::kDocument,    false, "",    '.', nullptr,           nullptr},
};
// clang-format on

}  // namespace

const MergeFormat* FindMergeFormat(char code) {
  for (const MergeFormat& format : kFormats) {
    // The pointer is into the static table: it stays valid for the whole run and is not the
    // caller's to free.
    if (format.code == code) return &format;
  }
  return nullptr;
}

FieldNames ScanDocument(const MergeFormat& format, std::string_view document) {
  if (format.family == Family::kWordPerfect) return ScanWordPerfectPrefixed(document, format.scan);
  return format.scan(document);
}

std::string NameValue(const MergeFormat& format, std::string_view name,
                      merge::MergeValues& values) {
  std::string text;
  for (char c : name) text += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The digit test also tells prefixes apart: "FLD21" starts with Word's "F", but the "L" after it
  // makes the name unknown there.
  if (!text.starts_with(format.prefix) || text.size() == format.prefix.size() ||
      !std::isdigit(static_cast<unsigned char>(text[format.prefix.size()]))) {
    return "Unknown field '" + std::string(name) + "'";
  }
  text.erase(0, format.prefix.size());
  // The sub-field mark right after the number becomes the placeholders' ".".
  std::size_t at = 0;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
  // The mark counts only with a digit behind it: "30S2" becomes "30.2", while "30S" keeps its
  // letter. Upper-casing first lets "f30s2" match too.
  if (at + 1 < text.size() && text[at] == format.sub_field_mark &&
      std::isdigit(static_cast<unsigned char>(text[at + 1]))) {
    text[at] = '.';
  }
  return values.Value(merge::ParsePlaceholder(text));
}

}  // namespace ov::wpmerge
