// The text between '[' and ']' in a letter: a merge field with its options, the end of the
// page's text, or a printer keyword.
//
//   "END"                      the page's text ends here
//   FONT1-4, BIN1-4, WC1-4     printer codes 5-8, 9-12, 19-22
//   "UL ON"/"UL OFF", "BP ...", "SP ..."   codes 13/14, 15/16, 17/18; "UL", "BP", "SP" alone
//                              toggle the feature
//   "JP ON", "JP OFF", "JP"    justification on, off, toggled
//   n[.s][letters]             field n (sub-field s of an account-rep field) with the option
//                              letters: U upper case, ? leave the line out when empty,
//                              D the description of a coded field, A-F the form of a date
// Keywords are matched on the upper-cased text; a text beginning with "FO", "BI" or "WC"
// that is no keyword is a bad keyword.

#ifndef OV_MERGE_PLACEHOLDER_H_
#define OV_MERGE_PLACEHOLDER_H_

#include <string>
#include <string_view>

namespace ov::merge {

// The printer features a letter switches; each has an ON code and the OFF code after it.
enum class Feature { kUnderline, kBold, kSubscript };
constexpr int FeatureOnCode(Feature f) { return 13 + 2 * static_cast<int>(f); }

struct Placeholder {
  enum class Kind {
    kField,
    kEnd,
    kPrinterCode,    // `code`
    kFeatureOn,      // `feature`
    kFeatureOff,     // `feature`
    kFeatureToggle,  // `feature`
    kJustifyOn,
    kJustifyOff,
    kJustifyToggle,
    kBadKeyword,
  };
  Kind kind = Kind::kField;
  std::string text;  // upper-cased, as written
  int code = 0;
  Feature feature = Feature::kUnderline;
  // Fields: the number (0 when the text starts with no digit), sub-field 1-9 or 0, options.
  int number = 0;
  int sub_field = 0;
  bool upper = false;
  bool omit_line_when_empty = false;
  bool description = false;
  char date_form = 0;  // 'A'-'F', or 0 for the short system form
};

Placeholder ParsePlaceholder(std::string_view text);

}  // namespace ov::merge

#endif  // OV_MERGE_PLACEHOLDER_H_
