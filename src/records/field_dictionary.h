// The field dictionary of contacts (DDB.SYS) and companies (DCB.SYS): one record that lists
// every field of the record with its name, type, length, decimals and position.
//
//   FieldDictionary (4462 bytes)          field entry (22 bytes)
//   offset  width  field                  byte  width  field
//   0       2      record length          0     1      reserved (0)
//   2       11     key "fPROSPECT  " or   1     15     name, blank-padded
//                  "fCOMPANY   "          16    1      type code
//   13      45     not interpreted        17    1      length
//   58      2      number of entries      18    1      decimals
//   60      2      not interpreted        19    1      reserved
//   62      22x200 field entries          20    2      position: the value lies at
//                                                      record offset position + 2
//
// A dictionary loaded for use is extended: the stored entries move 21 slots up, so that slot
// k is field number k, slots 0 to 20 are cleared, and in the contact dictionary slots 12 to
// 20 hold the activity fields. Field numbers 1 to 11 are the merge fields, 12 to 20 the
// activity fields and 21 up the dictionary's own fields.

#ifndef OV_RECORDS_FIELD_DICTIONARY_H_
#define OV_RECORDS_FIELD_DICTIONARY_H_

#include <array>
#include <string>
#include <string_view>

#include "platform/coding.h"
#include "platform/layout.h"

namespace ov::records {

constexpr std::size_t kDictionarySize = 4462;
constexpr int kMaxFieldEntries = 200;
constexpr std::size_t kFieldEntrySize = 22;
// Slots before the dictionary's own entries: entry k of the stored record is field 21 + k.
constexpr int kFirstOwnField = 21;
constexpr int kFirstActivityField = 12;
constexpr int kLastActivityField = 20;

inline constexpr layout::Field kFieldDictionaryLayout[] = {
    {"length", 0, 2, layout::Kind::kWord},
    {"key", 2, 11, layout::Kind::kText},
    {"header", 13, 45, layout::Kind::kBytes},
    {"entry count", 58, 2, layout::Kind::kWord},
    {"reserved", 60, 2, layout::Kind::kBytes},
    {"entries", 62, kFieldEntrySize, layout::Kind::kBytes, kMaxFieldEntries},
};
static_assert(layout::IsValidLayout(kFieldDictionaryLayout, kDictionarySize));
static_assert(62 + kFieldEntrySize * kMaxFieldEntries == kDictionarySize);

inline constexpr layout::Field kFieldEntryLayout[] = {
    {"reserved", 0, 1, layout::Kind::kByte},  {"name", 1, 15, layout::Kind::kText},
    {"type", 16, 1, layout::Kind::kByte},     {"length", 17, 1, layout::Kind::kByte},
    {"decimals", 18, 1, layout::Kind::kByte}, {"reserved 2", 19, 1, layout::Kind::kByte},
    {"position", 20, 2, layout::Kind::kWord},
};
static_assert(layout::IsValidLayout(kFieldEntryLayout, kFieldEntrySize));

inline constexpr char kContactDictionaryFile[] = "DDB.SYS";
inline constexpr char kCompanyDictionaryFile[] = "DCB.SYS";
inline constexpr char kContactDictionaryKey[] = "fPROSPECT  ";
inline constexpr char kCompanyDictionaryKey[] = "fCOMPANY   ";

// Shown when a dictionary cannot be read.
constexpr int kMessageNoDictionary = 193;

using DictionaryBlock = std::array<Byte, kDictionarySize>;

// One field entry, decoded.
struct FieldEntry {
  std::string name;  // 15 characters, blank-padded
  int type = 0;
  int length = 0;
  int decimals = 0;
  int position = 0;
};

// The record offset of a field's value: its position after the 2-byte record envelope.
constexpr std::size_t ValueOffset(const FieldEntry& entry) {
  return static_cast<std::size_t>(entry.position) + 2;
}

// True for the field numbers of the activity fields (12 to 20).
constexpr bool IsActivityField(int number) {
  return number >= kFirstActivityField && number <= kLastActivityField;
}

// Reads the stored FieldDictionary of `file_name` ("DDB.SYS" or "DCB.SYS") in the database
// directory: the key "fCOMPANY   " for DCB.SYS, else "fPROSPECT  ". Returns true with the
// record in *block (bytes past the record zero). False, *block untouched, when the file
// cannot be opened, holds no such record, or its entry count lies outside 0 to 200.
// A file that was open already stays open; one opened here is closed again.
bool ReadFieldDictionary(std::string_view file_name, DictionaryBlock* block);
// The same for the dictionary file at `path` (host or DOS form): the key "fCOMPANY   " when
// `company`, else "fPROSPECT  ".
bool ReadFieldDictionaryAt(std::string path, bool company, DictionaryBlock* block);

// Extends a stored dictionary for use: entries move 21 slots up and the count grows by 21;
// slots 0 to 20 are cleared; with `contact` slots 12 to 20 get the activity fields. Entries
// that would pass the last slot (a stored count above 179) are dropped.
// REQUIRES: the entry count lies in 0 to 200.
void ExtendDictionary(DictionaryBlock& block, bool contact);

// Gives slot `slot` the name (cut or blank-padded to 15), type, length and decimals; its
// position is left as it is. REQUIRES: 0 <= slot < 200.
void PutNamedEntry(DictionaryBlock& block, int slot, std::string_view name, int type, int length,
                   int decimals);

// ReadFieldDictionary, then ExtendDictionary (contact unless the file is DCB.SYS). A failed
// read shows message 193 on the message line, leaves *block as it was and returns false.
bool LoadDictionary(std::string_view file_name, DictionaryBlock* block);

// The number of entries (after loading: the highest field number + 1).
int FieldCount(const DictionaryBlock& block);

// The entry in slot `slot`. REQUIRES: 0 <= slot < 200.
FieldEntry EntryAt(const DictionaryBlock& block, int slot);

}  // namespace ov::records

#endif  // OV_RECORDS_FIELD_DICTIONARY_H_
