/*
 * Turns a placeholder of a letter or address template into the text to merge for the current
 * contact. SetContact must come first, as it sets the field spans the other methods read. Value
 * and AddressValue both go through Raw, which picks the source by field number: system values,
 * address lines, activity fields, rep sub-fields, code descriptions or the stored value.
 * TypedValue then formats stored bytes by their dictionary type. Definitions of coded fields are
 * cached in coded_ across contacts.
 */
#include "merge/field_values.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "forms/dates.h"
#include "forms/field_types.h"
#include "forms/formats.h"
#include "forms/national.h"
#include "messages/messages.h"
#include "records/code_record.h"
#include "session/session.h"
#include "ui/calendar_names.h"

namespace ov::merge {
namespace {

constexpr int kLastSystemField = 3;
constexpr int kFirstAddressField = 4;
constexpr int kLastNotCodedText = 10;
constexpr std::size_t kAddressTextLimit = 35;
// Starts at offset 0 because it is applied to a field's own bytes, not to the whole record.
constexpr layout::Field kDouble{"number", 0, 8, layout::Kind::kDouble};

std::string TrimRight(std::string text) {
  // For blank text find_last_not_of gives npos, and npos + 1 is 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string TrimLeft(std::string text) {
  text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size()
                                                                 : text.find_first_not_of(' '));
  return text;
}

std::string Upper(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Results longer than 95 characters are cut by snprintf, so this suits only short texts.
std::string Printf(const char* format, auto... args) {
  char text[96];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// The characters of a field up to its first NUL.
std::string Chars(ConstByteSpan bytes) {
  std::string text(bytes.begin(), bytes.end());
  return text.substr(0, text.find('\0'));
}

// True when the bytes are blanks or zero bytes only.
bool Blank(ConstByteSpan bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](Byte b) { return b == ' ' || b == 0; });
}

// Takes the date as year, month and day digits: "20240305" splits into 2024, 3 and 5. A blank date
// gives an empty text in each form.
std::string DateValue(ConstByteSpan bytes, char form) {
  const std::string text = Chars(bytes.first(std::min<std::size_t>(bytes.size(), 8)));
  if (text.find_first_not_of(' ') == std::string::npos) return "";
  const forms::CalendarDate date{forms::ReadDatePart(text.substr(0, 4)),
                                 forms::ReadDatePart(text.substr(4, 2)),
                                 forms::ReadDatePart(text.substr(6, 2))};
  const std::string month(ui::MonthName(date.month));
  const bool valid = date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= 31;
  // DayOfWeek is called only for a month and day in range; otherwise DayName gets -1.
  const std::string weekday(valid ? ui::DayName(forms::DayOfWeek(date)) : ui::DayName(-1));
  switch (form) {
    case 'A':
      return Printf("%s %d, %4d", month.c_str(), date.day, date.year);
    case 'B':
      return Printf("%s %s %d, %4d", weekday.c_str(), month.c_str(), date.day, date.year);
    case 'C':
      return weekday;
    case 'D':
      return Printf("%s %4d", month.c_str(), date.year);
    case 'E':
      return Printf("%4d", date.year);
    case 'F':
      return forms::FormatDate(bytes);
    // Also taken for form 0, which Raw passes when it reads the name suffix.
    default: {
      std::string shown = forms::FormatDate(bytes);
      if (shown.size() >= 8) shown.erase(6, 2);  // "MM/DD/YYYY" to "MM/DD/YY"
      return shown;
    }
  }
}

}  // namespace

// The date text is made once here, so letters merged with this object carry the same date even if
// the run passes midnight.
MergeValues::MergeValues(const records::DictionaryBlock& dictionary, store::Handle ddb,
                         store::Handle p3)
    : dictionary_(dictionary),
      ddb_(ddb),
      p3_(p3),
      roles_(FindFieldRoles(dictionary)),
      today_(TodayText()) {}

// The spans in fields_ refer to the caller's buffers, which must stay alive while values are
// merged. coded_ is kept, since it depends on the dictionary and not on the contact.
void MergeValues::SetContact(ByteSpan contact, ByteSpan activity) {
  fields_ = dictionary::BuildFieldPointers(dictionary_, contact, activity);
}

// Gives 0 for a number out of range, a field without bytes and a type that holds no number, so a
// caller cannot tell these from a stored zero.
double MergeValues::Number(int n) const {
  if (n <= 0 || n >= field_count() || static_cast<std::size_t>(n) >= fields_.size()) return 0;
  const ConstByteSpan bytes = fields_[n];
  if (bytes.empty()) return 0;
  switch (records::EntryAt(dictionary_, n).type) {
    case forms::kInteger:
      return DecodeSigned16(bytes);
    case forms::kTinyInteger:
      return bytes[0];
    case forms::kNumeric:
    case forms::kDollar:
    case forms::kPercent:
      return layout::GetDouble(bytes, kDouble);
    default:
      return 0;
  }
}

std::string MergeValues::TodayText() {
  const forms::CalendarDate today = forms::Today();
  const std::string month(ui::MonthName(today.month));
  // The European form puts the day first: "5 March, 2024" instead of "March 5, 2024".
  return forms::EuroDate() ? Printf("%d %s, %d", today.day, month.c_str(), today.year)
                           : Printf("%s %d, %d", month.c_str(), today.day, today.year);
}

// nullopt means the field has no usable code list, and Raw then falls back to the stored value. An
// empty string means the field is coded but its code record could not be read, and Raw merges that
// as nothing.
std::optional<std::string> MergeValues::Description(int n) {
  // The entry is made before the read and stays even when nothing is found, so DDB is asked at
  // most once per field.
  auto [entry, made] = coded_.try_emplace(n);
  if (made && ddb_ != 0) {
    entry->second = dictionary::ReadCodedField(ddb_, records::EntryAt(dictionary_, n).name);
  }
  const std::optional<dictionary::CodedField>& coded = entry->second;
  if (!coded || !coded->MergeCoded() || coded->key_prefix.empty() || p3_ == 0) return std::nullopt;
  std::array<Byte, 327> record{};
  const std::string key = records::CodeKey(coded->key_prefix[0], Chars(fields_[n]));
  if (store::ReadRecord(p3_, key, record) != 0) return "";
  return records::CodeDescription(record);
}

std::string MergeValues::RepSubField(int n, int sub_field) {
  if (p3_ == 0 || sub_field < 1 || sub_field > 7) return "";
  std::array<Byte, 327> rep{};
  // Only the first three characters form the rep code used as the key.
  const std::string code = Chars(fields_[n].first(std::min<std::size_t>(fields_[n].size(), 3)));
  if (store::ReadRecord(p3_, records::CodeKey(records::kAccountReps, code), rep) != 0) return "";
  const auto& f = records::kRepCodeFields;
  switch (sub_field) {
    case 1:
      return layout::GetText(rep, layout::Named(f, "rep name"));
    case 2:
      return layout::GetText(rep, layout::Named(f, "rep title"));
    case 3:
      return forms::FormatPhone(layout::Bytes(ConstByteSpan(rep), layout::Named(f, "rep phone")));
    case 4:
      return layout::GetText(rep, layout::Named(f, "rep company"));
    default:
      return layout::GetText(rep, layout::Named(f, "rep address"),
                             static_cast<std::size_t>(sub_field - 5));
  }
}

std::string MergeValues::TypedValue(int n, char date_form, std::size_t text_limit) {
  const records::FieldEntry e = records::EntryAt(dictionary_, n);
  const ConstByteSpan bytes = fields_[n];
  if (bytes.empty()) return "";
  switch (e.type) {
    case forms::kInteger:
      return std::to_string(DecodeSigned16(bytes));
    case forms::kTinyInteger:
      return std::to_string(bytes[0]);
    case forms::kNumeric:
      return TrimLeft(forms::FormatNumber(e.length, e.decimals, layout::GetDouble(bytes, kDouble)));
    case forms::kDollar:
      // The padding is trimmed before the sign is added, so "$" stands directly against the
      // number.
      return "$" + TrimLeft(forms::FormatNumber(e.length, 2, layout::GetDouble(bytes, kDouble)));
    case forms::kPercent:
      return TrimLeft(forms::FormatNumber(e.length, 2, layout::GetDouble(bytes, kDouble))) + "%";
    case forms::kDate:
      return DateValue(bytes, date_form);
    // A phone or a time not filled in merges as nothing, as a blank date does, not as the
    // punctuation of its format: a "?" line without it is then left out.
    case forms::kPhone:
      return Blank(bytes) ? "" : forms::FormatPhone(bytes);
    case forms::kTime:
      return Blank(bytes) ? "" : forms::FormatTime(bytes);
    default: {
      std::string text = Chars(bytes.first(std::min<std::size_t>(bytes.size(), e.length)));
      // Control characters become blanks so that they cannot break up the merged line.
      for (char& c : text) {
        if (static_cast<unsigned char>(c) < ' ') c = ' ';
      }
      return text.substr(0, text_limit);
    }
  }
}

// The order of the tests matters: the range check protects the dictionary lookup after it, and the
// low numbers are settled before fields_ is read.
std::string MergeValues::Raw(const Placeholder& p, bool in_address) {
  const int n = p.number;
  if (n <= 0 || n >= field_count()) return Printf("Unknown field [%d]", n);
  // On a date field the description flag is ignored and date_form alone decides the text.
  const bool dated =
      n >= records::kFirstOwnField && records::EntryAt(dictionary_, n).type == forms::kDate;
  if (p.description && !dated && n <= kLastNotCodedText) return Printf("Not a coded field [%d]", n);
  if (n <= kLastSystemField) {
    if (n == 1) return today_;
    return std::to_string(n == 2 ? page_ : count_);
  }
  // Field 4 is the first address line, so field 6 gives address_[2].
  if (n < kFirstAddressField + kAddressLines) return address_[n - kFirstAddressField];
  if (n < records::kFirstActivityField) return "";
  if (records::IsActivityField(n)) {
    // fields_ may end before the activity fields, and such a field then merges as nothing.
    return fields_.size() > static_cast<std::size_t>(n)
               ? TypedValue(n, p.date_form, std::string::npos)
               : "";
  }
  if (p.sub_field != 0) return RepSubField(n, p.sub_field);
  if (p.description && !dated) {
    if (std::optional<std::string> description = Description(n)) return *description;
    // Within an address the message is left out and the stored value is used silently.
    if (!in_address) {
      messages::ShowMessageAt(22, 1, TheSession().colours.message, kMessageNotCoded, {n});
    }
  }
  std::string value =
      TypedValue(n, p.date_form, in_address ? kAddressTextLimit : std::string::npos);
  value = TrimRight(std::move(value));
  const int suffix = roles_.name_suffix;
  // A suffix starting with "+" belongs to the last name: with "Smith" and "+Jr.", the last name
  // gives "Smith Jr." and the suffix field itself gives "Jr.". A suffix without "+" leaves the
  // last name alone.
  if (suffix != 0 && (n == roles_.last_name || n == suffix)) {
    std::string tail = TrimRight(TypedValue(suffix, 0, std::string::npos));
    if (tail.starts_with('+')) {
      if (n == suffix) return value.substr(1);
      value += " " + tail.substr(1);
    }
  }
  return value;
}

// Capitals are applied last, so they also cover a joined suffix or a code description.
std::string MergeValues::Value(const Placeholder& p) {
  std::string value = TrimRight(Raw(p, false));
  return p.upper ? Upper(std::move(value)) : value;
}

// Differs from Value in that ordinary contact fields are cut to 35 characters and no message
// appears for a field that is not coded.
std::string MergeValues::AddressValue(const Placeholder& p) {
  std::string value = TrimRight(Raw(p, true));
  return p.upper ? Upper(std::move(value)) : value;
}

}  // namespace ov::merge
