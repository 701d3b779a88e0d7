// CodedFieldRecord: one record per dictionary field, in the dictionary's own file (DDB.SYS or
// DCB.SYS), that says whether the field's values are codes of a code file.
//
//   offset  width  field
//   0       2      record envelope
//   2       16     key: "F" and the field name (15 characters), upper case
//   25      1      "F" or "f" when the field is coded
//   26      1      width of the code
//   54      10     name of the code file ("P3.DAT")
//   64      10     key prefix of the codes; its first character is the code kind, "2" for
//                  account reps
// The other bytes are not interpreted.
//
// A coded value v is looked up in the code file under the key prefix's kind followed by v.
// The field picker counts both marks as coded; the merge and the field list only "F".

#ifndef OV_DICTIONARY_CODED_FIELD_RECORD_H_
#define OV_DICTIONARY_CODED_FIELD_RECORD_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/layout.h"
#include "store/record_manager.h"

namespace ov::dictionary {

constexpr std::size_t kCodedFieldRecordSize = 334;

inline constexpr layout::Field kCodedFieldLayout[] = {
    {"envelope", 0, 2, layout::Kind::kWord},    {"key", 2, 16, layout::Kind::kText},
    {"mark", 25, 1, layout::Kind::kByte},       {"code width", 26, 1, layout::Kind::kByte},
    {"code file", 54, 10, layout::Kind::kText}, {"key prefix", 64, 10, layout::Kind::kText},
};
static_assert(layout::IsValidLayout(kCodedFieldLayout, kCodedFieldRecordSize));

// The code kind of account reps: the first character of their key prefix.
constexpr char kRepCodeKind = '2';

// A CodedFieldRecord, decoded.
struct CodedField {
  char mark = ' ';  // "F" or "f" for a coded field
  int code_width = 0;
  std::string code_file;   // trailing blanks kept, as stored
  std::string key_prefix;  // likewise

  // Coded as the field picker counts it: "F" or "f".
  bool ShownCoded() const { return mark == 'F' || mark == 'f'; }
  // Coded as the merge and the field list count it: "F" only.
  bool MergeCoded() const { return mark == 'F'; }
  // A merge-coded field whose codes are account reps.
  bool RepCoded() const { return MergeCoded() && key_prefix.starts_with(kRepCodeKind); }
};

// The key of a field's CodedFieldRecord: "F" and the first 15 characters of `field_name`,
// blank-padded to 15, upper-cased.
std::string CodedFieldKey(std::string_view field_name);

// The description of the coded value `value`: the 20 characters at offset 12 of the record
// of the code file (in the database directory) whose key is the key prefix's code kind
// followed by `value` (forms/code_list.h LookupKey). nullopt when the field has no code kind, the
// code file cannot be opened or holds no such code.
std::optional<std::string> CodeDescription(const CodedField& field, std::string_view value);

// Reads the CodedFieldRecord of `field_name` from the open dictionary file `handle`.
// nullopt when there is none (or it cannot be read): the field then counts as plain.
std::optional<CodedField> ReadCodedField(store::Handle handle, std::string_view field_name);

}  // namespace ov::dictionary

#endif  // OV_DICTIONARY_CODED_FIELD_RECORD_H_
