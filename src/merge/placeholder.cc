/*
 * Turns the text between two brackets into a placeholder. Fixed keywords are tried first and must
 * match as a whole; what is left is read as a field number, an optional one-digit sub-field and
 * option letters. The order matters, because the field reading accepts whatever reaches it and
 * reports no error.
 */
#include "merge/placeholder.h"

#include <cctype>

namespace ov::merge {
namespace {

// `code` counts only for printer codes and `feature` only for the feature kinds; other rows carry
// 0 and kU as fillers.
struct Keyword {
  std::string_view text;
  Placeholder::Kind kind;
  int code;
  Feature feature;
};

using K = Placeholder::Kind;
constexpr Feature kU = Feature::kUnderline, kB = Feature::kBold, kS = Feature::kSubscript;

// clang-format off
constexpr Keyword kKeywords[] = {
    {"FONT1", K::kPrinterCode, 5, kU},  {"FONT2", K::kPrinterCode, 6, kU},
    {"FONT3", K::kPrinterCode, 7, kU},  {"FONT4", K::kPrinterCode, 8, kU},
    {"BIN1", K::kPrinterCode, 9, kU},   {"BIN2", K::kPrinterCode, 10, kU},
    {"BIN3", K::kPrinterCode, 11, kU},  {"BIN4", K::kPrinterCode, 12, kU},
    {"UL ON", K::kFeatureOn, 0, kU},    {"UL OFF", K::kFeatureOff, 0, kU},
    {"BP ON", K::kFeatureOn, 0, kB},    {"BP OFF", K::kFeatureOff, 0, kB},
    {"SP ON", K::kFeatureOn, 0, kS},    {"SP OFF", K::kFeatureOff, 0, kS},
    {"WC1", K::kPrinterCode, 19, kU},   {"WC2", K::kPrinterCode, 20, kU},
    {"WC3", K::kPrinterCode, 21, kU},   {"WC4", K::kPrinterCode, 22, kU},
    {"JP ON", K::kJustifyOn, 0, kU},    {"JP OFF", K::kJustifyOff, 0, kU},
    {"UL", K::kFeatureToggle, 0, kU},   {"BP", K::kFeatureToggle, 0, kB},
    {"SP", K::kFeatureToggle, 0, kS},   {"JP", K::kJustifyToggle, 0, kU},
};
// clang-format on

}  // namespace

Placeholder ParsePlaceholder(std::string_view text) {
  Placeholder p;
  // The cast is needed because toupper is undefined for negative char values, which accented
  // letters can have.
  for (char c : text) p.text += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (p.text == "END") {
    p.kind = K::kEnd;
    return p;
  }
  for (const Keyword& k : kKeywords) {
    if (p.text == k.text) {
      p.kind = k.kind;
      p.code = k.code;
      p.feature = k.feature;
      return p;
    }
  }
  // Tested after the table, so "FONT1" is already taken while "FONT9" is reported as bad.
  if (p.text.starts_with("FO") || p.text.starts_with("BI") || p.text.starts_with("WC")) {
    p.kind = K::kBadKeyword;
    return p;
  }
  std::size_t at = 0;
  // Stopping once the number reaches 10000 prevents overflow: "123456" gives 12345 and the 6 is
  // passed over below.
  while (at < p.text.size() && std::isdigit(static_cast<unsigned char>(p.text[at])) &&
         p.number < 10000) {
    p.number = p.number * 10 + (p.text[at++] - '0');
  }
  // "21.3D" gives field 21, sub-field 3 and leaves D for the options. One digit is taken, so
  // "21.12" means sub-field 1.
  if (at + 1 < p.text.size() && p.text[at] == '.' &&
      std::isdigit(static_cast<unsigned char>(p.text[at + 1]))) {
    p.sub_field = p.text[at + 1] - '0';
    at += 2;
  }
  // Options may come in any order and unknown characters are skipped. D sets both the description
  // flag and, when no form letter came before it, the date form; "1AD" keeps form A.
  for (; at < p.text.size(); ++at) {
    const char c = p.text[at];
    if (c == 'U') p.upper = true;
    if (c == '?') p.omit_line_when_empty = true;
    if (c == 'D') p.description = true;
    if (c >= 'A' && c <= 'F' && p.date_form == 0) p.date_form = c;
  }
  return p;
}

}  // namespace ov::merge
