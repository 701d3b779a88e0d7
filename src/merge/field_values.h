// The value of a merge field for one contact: the one engine behind page letters, merge
// files, reports and export.
//
// Field numbers are those of the extended contact dictionary: 1 today's date, 2 the page
// number, 3 the record count, 4-11 the address block lines, 12-20 the fields of the activity
// given with the contact (empty without one), 21 up the dictionary's fields.
// The value of field n:
//   - n outside 1 to the dictionary's last field: "Unknown field [n]";
//   - sub-field s of an account-rep field: the rep's code record (P3.DAT, kind '2') gives
//     1 name, 2 title, 3 phone (formatted), 4 company, 5-7 address lines; others are empty;
//   - with D on a field that is no date: n up to 10 gives "Not a coded field [n]"; a
//     field whose dictionary record marks it coded ("F") gives its code's description,
//     otherwise message 173 names the field and the value is the field's own;
//   - else by type: Integer "%d", Tiny Integer "%d", Numeric with its decimals, Dollar "$"
//     and 2 decimals, Percent 2 decimals and "%" (leading blanks removed), Date empty when
//     blank, else by the letter A "January 5, 1994", B "Wednesday January 5, 1994",
//     C "Wednesday", D "January 1994", E "1994", F the system date form, none the system
//     form with a two-digit year; Phone formatted; Time "HH:MM"; text its characters;
//   - trailing blanks removed; a name suffix that starts with "+" is joined to the last name
//     and loses its "+" on its own (field_roles.h);
//   - U upper-cases it.

#ifndef OV_MERGE_FIELD_VALUES_H_
#define OV_MERGE_FIELD_VALUES_H_

#include <array>
#include <map>
#include <optional>
#include <string>

#include "dictionary/coded_field_record.h"
#include "dictionary/field_pointers.h"
#include "merge/field_roles.h"
#include "merge/placeholder.h"
#include "platform/coding.h"
#include "records/field_dictionary.h"
#include "store/record_manager.h"

namespace ov::merge {

constexpr int kAddressLines = 8;
constexpr std::size_t kAddressLineWidth = 37;
constexpr int kMessageNotCoded = 173;

using AddressLines = std::array<std::string, kAddressLines>;

class MergeValues {
 public:
  // `dictionary` the extended contact dictionary; `ddb` DDB.SYS and `p3` P3.DAT, open (0
  // when not open: no descriptions, no rep sub-fields). All must outlive this object.
  MergeValues(const records::DictionaryBlock& dictionary, store::Handle ddb, store::Handle p3);

  // The contact whose values follow, with one of its activities (working form) or none; they
  // must stay in place while values are asked for.
  void SetContact(ByteSpan contact, ByteSpan activity = {});
  void SetAddressBlock(const AddressLines& lines) { address_ = lines; }
  void SetPageNumber(long page) { page_ = page; }
  void SetRecordCount(long count) { count_ = count; }

  // The value of a field placeholder (kind kField).
  std::string Value(const Placeholder& p);

  // The value the address block takes: as Value, but D gives only a coded field's
  // description (the field's own value otherwise, without message 173) and text is cut to
  // 35 characters.
  std::string AddressValue(const Placeholder& p);

  // The value of a number field (Integer, Tiny Integer, Numeric, Dollar, Percent) of the
  // contact or its activity; 0 for any other field.
  double Number(int n) const;

  const FieldRoles& roles() const { return roles_; }
  int field_count() const { return records::FieldCount(dictionary_); }

  // Today's date as field 1 gives it: "January 5, 1994", or "5 January, 1994" with EURODATE.
  static std::string TodayText();

 private:
  std::string Raw(const Placeholder& p, bool in_address);
  std::string TypedValue(int n, char date_form, std::size_t text_limit);
  std::string RepSubField(int n, int sub_field);
  std::optional<std::string> Description(int n);

  const records::DictionaryBlock& dictionary_;
  store::Handle ddb_, p3_;
  FieldRoles roles_;
  dictionary::FieldPointers fields_;
  AddressLines address_;
  long page_ = 1, count_ = 0;
  std::string today_;
  // The dictionary's coded-field records, read once per field.
  std::map<int, std::optional<dictionary::CodedField>> coded_;
};

}  // namespace ov::merge

#endif  // OV_MERGE_FIELD_VALUES_H_
