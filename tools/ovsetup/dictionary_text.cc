#include "tools/ovsetup/dictionary_text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <set>

#include "forms/field_types.h"
#include "platform/layout.h"
#include "records/field_dictionary.h"
#include "tools/ovsetup/catalogue_text.h"

namespace ov::setup {

namespace {

using records::kFieldDictionaryLayout;
using records::kFieldEntryLayout;

constexpr struct {
  const char* name;
  int code;
} kTypes[] = {{"Alpha", 0},      {"ALPHA", 1},     {"coded", 2},      {"CODED", 3},  {"Logical", 4},
              {"Zoned", 5},      {"Integer", 6},   {"Numeric", 7},    {"Dollar", 8}, {"Percent", 9},
              {"Date", 10},      {"Phone", 11},    {"IntlPhone", 12}, {"Time", 13},  {"Tiny", 14},
              {"TextBlock", 15}, {"LineList", 16}, {"FreePhone", 92}};

// The coded field record: envelope, key, then these.
constexpr layout::Field kCodedMark = {"coded mark", 25, 1, layout::Kind::kByte};
constexpr layout::Field kCodeWidth = {"code width", 26, 1, layout::Kind::kByte};
constexpr layout::Field kCodeFile = {"code file", 54, 10, layout::Kind::kText};
constexpr layout::Field kCodePrefix = {"code prefix", 64, 10, layout::Kind::kText};
constexpr char kCodeFileName[] = "P3.DAT";

bool IsCoded(int type) { return type == 2 || type == 3; }

int TypeCode(std::string_view name) {
  for (const auto& type : kTypes) {
    if (name == type.name) return type.code;
  }
  return -1;
}

const char* TypeName(int code) {
  for (const auto& type : kTypes) {
    if (code == type.code) return type.name;
  }
  return nullptr;
}

// A key as stored: the text, then zero bytes up to the key length.
std::string StoredKey(std::string_view text) {
  std::string key(text);
  key.resize(kDictionaryKeyLength, '\0');
  return key;
}

std::string CodedKey(std::string_view name) {
  std::string key = "F" + std::string(name);
  key.resize(16, ' ');
  for (char& c : key) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return key;
}

std::vector<Byte> CodedRecord(std::string_view name, char mark, int width, char kind) {
  std::vector<Byte> record(kCodedFieldRecordSize, 0);
  EncodeFixed16(ByteSpan(record), static_cast<std::uint16_t>(record.size()));
  const std::string key = CodedKey(name);
  std::copy(key.begin(), key.end(), record.begin() + 2);
  layout::PutByte(record, kCodedMark, static_cast<Byte>(mark));
  layout::PutByte(record, kCodeWidth, static_cast<Byte>(width));
  layout::PutText(record, kCodeFile, kCodeFileName);
  layout::PutText(record, kCodePrefix, std::string(1, kind));
  return record;
}

}  // namespace

std::string ParseDictionary(std::string_view text, std::string_view dictionary_key,
                            int record_length, DictionaryRecords* records) {
  std::vector<Byte> dictionary(records::kDictionarySize, 0);
  EncodeFixed16(ByteSpan(dictionary), static_cast<std::uint16_t>(dictionary.size()));
  layout::PutText(dictionary, layout::Named(kFieldDictionaryLayout, "key"), dictionary_key);
  const layout::Field& entries = layout::Named(kFieldDictionaryLayout, "entries");
  std::set<std::string> names;
  int count = 0;
  int line_number = 0;
  for (std::string_view line : SplitLines(text)) {
    ++line_number;
    const std::string where = "line " + std::to_string(line_number) + ": ";
    if (Trimmed(line).empty() || Trimmed(line)[0] == '#') continue;
    const std::vector<std::string> columns = Columns(line);
    if (columns.size() < 5 || columns.size() > 6) {
      return where + "a field has 5 columns (name, type, length, decimals, offset) and codes";
    }
    const std::string name(columns[0]);
    const int type = TypeCode(columns[1]);
    int length = 0, decimals = 0, offset = 0;
    if (name.empty() || name.size() > 15) return where + "a name has 1 to 15 characters";
    if (!names.insert(CodedKey(name)).second)
      return where + "the field " + name + " is defined twice";
    if (type < 0) return where + "unknown type " + std::string(columns[1]);
    if (!Number(columns[2], 1, 255, &length)) return where + "the length is a number from 1 to 255";
    if (!Number(columns[3], 0, 255, &decimals))
      return where + "the decimals are a number from 0 to 255";
    if (!Number(columns[4], 2, record_length - 1, &offset) ||
        offset + forms::StorageWidth(type, length) > record_length) {
      return where + "the value must lie in the record of " + std::to_string(record_length) +
             " bytes from offset 2";
    }
    if (IsCoded(type) != (columns.size() == 6)) {
      return where + "coded fields, and only they, give their codes (F or f, and the code kind)";
    }
    if (count == records::kMaxFieldEntries) return where + "a dictionary holds at most 200 fields";
    if (columns.size() == 6) {
      const std::string_view codes = columns[5];
      if (codes.size() != 3 || (codes[0] != 'F' && codes[0] != 'f') || codes[1] != ' ') {
        return where + "codes are given as F or f, a blank and the code kind";
      }
      std::vector<Byte> coded = CodedRecord(name, codes[0], length, codes[2]);
      (*records)[std::string(coded.begin() + 2, coded.begin() + 2 + kDictionaryKeyLength)] =
          std::move(coded);
    }
    ByteSpan entry = layout::Bytes(dictionary, entries, static_cast<std::size_t>(count++));
    layout::PutText(entry, layout::Named(kFieldEntryLayout, "name"), name);
    layout::PutByte(entry, layout::Named(kFieldEntryLayout, "type"), static_cast<Byte>(type));
    layout::PutByte(entry, layout::Named(kFieldEntryLayout, "length"), static_cast<Byte>(length));
    layout::PutByte(entry, layout::Named(kFieldEntryLayout, "decimals"),
                    static_cast<Byte>(decimals));
    layout::PutWord(entry, layout::Named(kFieldEntryLayout, "position"),
                    static_cast<std::uint16_t>(offset - 2));
  }
  if (count == 0) {
    return "line " + std::to_string(std::max(line_number, 1)) + ": the dictionary has no fields";
  }
  layout::PutWord(dictionary, layout::Named(kFieldDictionaryLayout, "entry count"),
                  static_cast<std::uint16_t>(count));
  (*records)[StoredKey(dictionary_key)] = std::move(dictionary);
  return "";
}

std::string CodeKind(const DictionaryRecords& records, std::string_view name) {
  const auto coded = records.find(CodedKey(name));
  if (coded == records.end() || coded->second.size() < kCodedFieldRecordSize) return "";
  return layout::GetText(coded->second, kCodePrefix).substr(0, 1);
}

std::string DictionaryText(const DictionaryRecords& records, std::string* error) {
  const auto found = std::find_if(records.begin(), records.end(), [](const auto& record) {
    return record.first[0] == 'f' && record.second.size() >= records::kDictionarySize;
  });
  if (found == records.end()) {
    *error = "no field dictionary record";
    return "";
  }
  const std::vector<Byte>& dictionary = found->second;
  records::DictionaryBlock block{};
  std::copy_n(dictionary.begin(), block.size(), block.begin());
  const int count = static_cast<std::int16_t>(
      layout::GetWord(dictionary, layout::Named(kFieldDictionaryLayout, "entry count")));
  std::string text = "# name          | type      | length | decimals | offset | codes\n";
  for (int i = 0; i < std::clamp(count, 0, records::kMaxFieldEntries); ++i) {
    const records::FieldEntry entry = records::EntryAt(block, i);
    const char* type = TypeName(entry.type);
    if (type == nullptr) {
      *error = "field " + std::to_string(records::kFirstOwnField + i) + " has the unknown type " +
               std::to_string(entry.type);
      return "";
    }
    std::string name = entry.name;
    name.erase(name.find_last_not_of(' ') + 1);
    char line[128];
    std::snprintf(line, sizeof line, "%-15s | %-9s | %6d | %8d | %6d", name.c_str(), type,
                  entry.length, entry.decimals, entry.position + 2);
    text += line;
    const auto coded = records.find(CodedKey(name));
    if (IsCoded(entry.type) && coded != records.end()) {
      text += std::string(" | ") + static_cast<char>(layout::GetByte(coded->second, kCodedMark)) +
              " " + CodeKind(records, name);
    }
    text += "\n";
  }
  return text;
}

std::string CompileDictionary(const std::string& text_path, const std::string& directory,
                              const std::string& file_name, int record_length,
                              std::string* code_kinds) {
  std::string text;
  if (!ReadTextFile(text_path, &text)) return "cannot read " + text_path;
  const std::string key = file_name == records::kCompanyDictionaryFile
                              ? records::kCompanyDictionaryKey
                              : records::kContactDictionaryKey;
  DictionaryRecords records;
  if (std::string failure = ParseDictionary(text, key, record_length, &records); !failure.empty()) {
    return text_path + ", " + failure;
  }
  for (const auto& [record_key, record] : records) {
    if (record_key[0] == 'F') *code_kinds += layout::GetText(record, kCodePrefix).substr(0, 1);
  }
  const std::string path = RecordFilePath(directory, file_name);
  if (store::Status s =
          store::CreateFile(path, kDictionaryKeyLength, static_cast<int>(records::kDictionarySize),
                            static_cast<int>(kCodedFieldRecordSize));
      s != 0) {
    return StatusError("create " + path, s);
  }
  OpenRecordFile file(path, store::kOpenNormal);
  if (file.status() != 0) return StatusError("open " + path, file.status());
  for (const auto& [record_key, record] : records) {
    const std::string key_text = record_key.substr(0, record_key.find('\0'));
    if (store::Status s = store::WriteRecord(file.handle(), key_text, record); s != 0) {
      return StatusError("write " + key_text + " to " + path, s);
    }
  }
  return "";
}

std::string DecompileDictionary(const std::string& directory, const std::string& file_name,
                                const std::string& text_path) {
  const std::string path = RecordFilePath(directory, file_name);
  DictionaryRecords records;
  {
    OpenRecordFile file(path, store::kOpenReadOnly);
    if (file.status() != 0) return StatusError("open " + path, file.status());
    if (store::Status s = store::Start(file.handle(), 0, ""); s != 0 && s != 4) {
      return StatusError("start " + path, s);
    }
    for (;;) {
      std::vector<Byte> record(records::kDictionarySize, 0);
      const store::Status s = store::ReadNext(file.handle(), record);
      if (s == 9) break;
      if (s != 0) return StatusError("read " + path, s);
      const std::string key(record.begin() + 2, record.begin() + 2 + kDictionaryKeyLength);
      records[key] = std::move(record);
    }
  }
  std::string error;
  const std::string text = DictionaryText(records, &error);
  if (!error.empty()) return path + ": " + error;
  return WriteTextFile(text_path, text) ? "" : "cannot write " + text_path;
}

}  // namespace ov::setup
