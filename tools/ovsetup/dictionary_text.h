// The field dictionaries DDB.SYS (contacts) and DCB.SYS (companies), kept as text under
// data/dictionary/ and compiled into the FieldDictionary record and a CodedFieldRecord for
// each coded field; written back out as the same text.
//
// Text form: "#" lines and empty lines ignored; one field a line, in field-number order
// (the first is field 21), its columns separated by "|":
//
//   name           | type    | length | decimals | offset | codes
//   State          | CODED   | 2      | 0        | 152    | F 3
//
// name: up to 15 characters. type: Alpha, ALPHA, coded, CODED, Logical, Zoned, Integer,
// Numeric, Dollar, Percent, Date, Phone, IntlPhone, Time, Tiny, TextBlock, LineList,
// FreePhone. offset: where the value lies in the record (the stored position is offset - 2);
// the value's storage width (2 for Integer, 8 for Numeric to Date, 20 for Phone, 4 for Time,
// 1 for Tiny, else the length) must end within the record. codes (coded fields only): the
// coded mark "F" or "f" and the code kind in P3.DAT ("2" account reps).

#ifndef OV_TOOLS_OVSETUP_DICTIONARY_TEXT_H_
#define OV_TOOLS_OVSETUP_DICTIONARY_TEXT_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/coding.h"

namespace ov::setup {

// The records of a dictionary file by key (the 16 key bytes at offset 2, zero-padded).
using DictionaryRecords = std::map<std::string, std::vector<Byte>>;

constexpr int kDictionaryKeyLength = 16;
constexpr std::size_t kCodedFieldRecordSize = 334;

// Parses the text form of the dictionary of a record of `record_length` bytes into *records
// (the FieldDictionary under `dictionary_key`, "fPROSPECT  " or "fCOMPANY   ", and the coded
// field records). Returns "" or what is wrong, as "line N: ..."; a dictionary of no fields is
// wrong.
[[nodiscard]] std::string ParseDictionary(std::string_view text, std::string_view dictionary_key,
                                          int record_length, DictionaryRecords* records);

// The code kind of the coded field `name` of the dictionary records: "" when it has no coded
// field record.
std::string CodeKind(const DictionaryRecords& records, std::string_view name);

// The text form of the dictionary records. Returns "" and sets *error when they hold no
// FieldDictionary or an entry of an unknown type.
std::string DictionaryText(const DictionaryRecords& records, std::string* error);

// Compiles `text_path` into the dictionary file `file_name` (DDB.SYS or DCB.SYS) of
// `directory`, made anew, for records of `record_length` bytes, and adds the code kinds of
// its coded fields to *code_kinds. "" or the failure, naming the file.
[[nodiscard]] std::string CompileDictionary(const std::string& text_path,
                                            const std::string& directory,
                                            const std::string& file_name, int record_length,
                                            std::string* code_kinds);

// Writes the dictionary file `file_name` of `directory` to the text file `text_path`.
// "" or the failure.
[[nodiscard]] std::string DecompileDictionary(const std::string& directory,
                                              const std::string& file_name,
                                              const std::string& text_path);

}  // namespace ov::setup

#endif  // OV_TOOLS_OVSETUP_DICTIONARY_TEXT_H_
