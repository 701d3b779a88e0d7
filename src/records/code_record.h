// CodeRecord, the records of P3.DAT: a code of one kind with its description.
//
//   offset  width  field
//   0       2      record envelope: bytes in the record
//   2       10     key 0: the kind character, then the code (CodeKey)
//   12      20     description: the text shown beside the code; 30 for titles (kind "7")
//                  and 10 for name prefixes (kind "9"), the text copied into the contact
//   ...            kind-specific data; account reps (kind "2") hold their merge fields:
//   127     30     rep's name
//   157     30     rep's title
//   187     20     rep's phone
//   207     30     rep's company
//   237     3 x 30 rep's address lines 1 to 3
//                  countries (kind "6") hold the template of their address block:
//   12      14     country name
//   26      8 x 25 template lines: text with merge fields in brackets, such as "[26], [27]"
//
// Key 1 of P3.DAT orders by description. A code record is read into a buffer of the file's
// largest record length.

#ifndef OV_RECORDS_CODE_RECORD_H_
#define OV_RECORDS_CODE_RECORD_H_

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "platform/layout.h"

namespace ov::records {

// The code kinds this system itself uses; any other kind character holds the values of a
// coded dictionary field.
constexpr char kActivityCodes = '0';
constexpr char kFollowUpCodes = '1';
constexpr char kAccountReps = '2';
constexpr char kStates = '3';
constexpr char kCountries = '6';
constexpr char kTitles = '7';
constexpr char kLetterFolders = '8';
constexpr char kNamePrefixes = '9';

constexpr std::size_t kCodeKeyWidth = 10;

inline constexpr auto kCodeFields = std::to_array<layout::Field>({
    {"length", 0, 2, layout::Kind::kWord},
    {"key", 2, kCodeKeyWidth, layout::Kind::kText},
    {"description", 12, 20, layout::Kind::kText},
});
// Titles and name prefixes: the description is the text copied into the contact.
inline constexpr auto kTitleCodeFields = std::to_array<layout::Field>({
    {"length", 0, 2, layout::Kind::kWord},
    {"key", 2, kCodeKeyWidth, layout::Kind::kText},
    {"description", 12, 30, layout::Kind::kText},
});
inline constexpr auto kPrefixCodeFields = std::to_array<layout::Field>({
    {"length", 0, 2, layout::Kind::kWord},
    {"key", 2, kCodeKeyWidth, layout::Kind::kText},
    {"description", 12, 10, layout::Kind::kText},
});
inline constexpr auto kRepCodeFields = std::to_array<layout::Field>({
    {"length", 0, 2, layout::Kind::kWord},
    {"key", 2, kCodeKeyWidth, layout::Kind::kText},
    {"description", 12, 20, layout::Kind::kText},
    {"rep name", 127, 30, layout::Kind::kText},
    {"rep title", 157, 30, layout::Kind::kText},
    {"rep phone", 187, 20, layout::Kind::kText},
    {"rep company", 207, 30, layout::Kind::kText},
    {"rep address", 237, 30, layout::Kind::kText, 3},
});
// Countries: the name is as long as the template after it leaves room for.
inline constexpr auto kCountryCodeFields = std::to_array<layout::Field>({
    {"length", 0, 2, layout::Kind::kWord},
    {"key", 2, kCodeKeyWidth, layout::Kind::kText},
    {"description", 12, 14, layout::Kind::kText},
    {"address template", 26, 25, layout::Kind::kText, 8},
});
static_assert(layout::IsValidLayout(kCodeFields, 32));
static_assert(layout::IsValidLayout(kCountryCodeFields, 226));
static_assert(layout::IsValidLayout(kTitleCodeFields, 42));
static_assert(layout::IsValidLayout(kPrefixCodeFields, 22));
static_assert(layout::IsValidLayout(kRepCodeFields, 327));

// The fields of a code record of `kind`: the titles' and prefixes' own widths, the reps'
// merge fields, the countries' address templates, kCodeFields for every other kind.
std::span<const layout::Field> CodeFieldsOf(char kind);

// The width of the codes of `kind`: 3 for "0", "1", "2"; 2 for "3", "6"; 9 for "7", "9",
// letter folders and every other kind.
std::size_t CodeWidth(char kind);

// Key 0 of the code `code` of `kind`, as P3.DAT holds it: the kind, the code (up to a NUL)
// cut to its kind's width (CodeWidth), then blanks to kCodeKeyWidth. A code stands left-aligned,
// as the fixed-width fields that hold codes have it, so a code shorter than its width is
// found whether it comes trimmed or blank-padded.
std::string CodeKey(char kind, std::string_view code);

// The key of a country's record; that of "US" for an empty country code (blanks or NUL
// first).
std::string CountryKey(std::string_view country_code);

// The description of a code record (its kind from the key), without trailing blanks; ""
// when the record (its envelope count of bytes) is shorter than its description.
std::string CodeDescription(ConstByteSpan record);

}  // namespace ov::records

#endif  // OV_RECORDS_CODE_RECORD_H_
