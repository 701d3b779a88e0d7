/*
 * Turns a task's sort fields into a key that gives the wanted order when compared byte by byte.
 * SortFieldsOf reads the list from the header; SortKeyLength and BuildSortKey then both walk it
 * and take field widths from Width, so the declared length and the built text change together. The
 * record number follows the fields unless it is itself one of them, which keeps contacts with
 * equal fields apart.
 */
#include "selection/sort_key.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "forms/field_types.h"
#include "platform/layout.h"
#include "records/activity_record.h"
#include "selection/task_records.h"

namespace ov::selection {
namespace {

using layout::Named;

constexpr int kRecordNumberField = 21;
constexpr std::size_t kRecordNumberWidth = 10;
constexpr int kActivityPart = 9;  // date and sequence

int Width(const records::FieldEntry& e) {
  if (forms::IsNumber(e.type)) {
    // Length 7 with 2 decimals gives 7 + 2 + 1 + 2 + 1 = 13.
    return e.length + e.decimals + (e.decimals > 0 ? 1 : 0) + (e.length - 1) / 3 + 1;
  }
  switch (e.type) {
    case forms::kDate:
      return 8;
    case forms::kPhone:
      return 20;
    case forms::kTime:
      return 4;
    default:
      return e.length;
  }
}

double NumberOf(ConstByteSpan field, int type) {
  if (type == forms::kInteger) return field.size() >= 2 ? DecodeSigned16(field) : 0;
  if (type == forms::kTinyInteger) return field.empty() ? 0 : field[0];
  return field.size() >= 8 ? layout::GetDouble(field, {"v", 0, 8, layout::Kind::kDouble}) : 0;
}

// One field's text, `width` characters.
std::string FieldText(const records::FieldEntry& e, ConstByteSpan field, int width) {
  std::string text;
  if (forms::IsNumber(e.type)) {
    // The shift lifts negative values, whose minus sign would spoil the text order: at length 3,
    // width 4, -5 becomes 94 and 5 becomes 104, written "0094" and "0104".
    const double shifted = NumberOf(field, e.type) + std::pow(10.0, e.length - 1) - 1;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%0*.*f", width, e.decimals, shifted);
    text = buffer;
  } else {
    text.assign(field.begin(), field.end());
    for (char& c : text) {
      const auto u = static_cast<unsigned char>(c);
      if (e.type == forms::kDate) {
        if (!std::isdigit(u)) c = '0';
      } else if (u >= 128 || !(std::isalnum(u) || std::ispunct(u) || c == ' ')) {
        c = ' ';
      }
    }
  }
  // Text is cut or padded to its exact width, so the next field starts at the same offset in each
  // key.
  text.resize(width, e.type == forms::kDate ? '0' : ' ');
  return text;
}

}  // namespace

std::vector<SortField> SortFieldsOf(ConstByteSpan header) {
  std::vector<SortField> fields;
  for (int i = 0; i < kSortFields; ++i) {
    const int field = TaskHeader(header).SortField(i);
    if (field == 0) break;
    fields.push_back({field, TaskHeader(header).SortsDown(i)});
  }
  return fields;
}

bool HasActivityField(const std::vector<SortField>& fields) {
  for (const SortField& f : fields) {
    if (records::IsActivityField(f.field)) return true;
  }
  return false;
}

int SortKeyLength(const std::vector<SortField>& fields, const records::DictionaryBlock& contacts) {
  int length = static_cast<int>(kRecordNumberWidth);
  for (const SortField& f : fields) {
    // Field 21 is already covered by the 10 the sum starts with.
    if (f.field == kRecordNumberField || f.field <= 0 || f.field >= records::FieldCount(contacts))
      continue;
    length += Width(records::EntryAt(contacts, f.field));
  }
  if (HasActivityField(fields)) length += kActivityPart;
  return length;
}

std::string BuildSortKey(const std::vector<SortField>& fields,
                         const records::DictionaryBlock& contacts,
                         const dictionary::FieldPointers& table, ConstByteSpan contact,
                         ConstByteSpan activity) {
  std::string key;
  bool has_record_number = false;
  for (const SortField& f : fields) {
    if (f.field <= 0 || f.field >= records::FieldCount(contacts) ||
        f.field >= static_cast<int>(table.size()))
      continue;
    const records::FieldEntry e = records::EntryAt(contacts, f.field);
    const int width =
        f.field == kRecordNumberField ? static_cast<int>(kRecordNumberWidth) : Width(e);
    if (f.field == kRecordNumberField) has_record_number = true;
    std::string text = FieldText(e, table[f.field], width);
    for (char& c : text) {
      auto u = static_cast<unsigned char>(c);
      if (u >= 'a' && u <= 'z') u = static_cast<unsigned char>(u - 'a' + 'A');
      // Upper-casing comes first, so case does not matter in descending order either; 'A' (65)
      // becomes 190 and 'B' 189, which puts B first.
      if (f.descending) u = static_cast<unsigned char>(255 - u);
      c = static_cast<char>(u);
    }
    key += text;
  }
  for (char& c : key) {
    // Done before the record number is appended, so that one keeps its stored bytes.
    if (static_cast<unsigned char>(c) != 255) c = static_cast<char>(c + 1);
  }
  if (!has_record_number) {
    // Bytes 2 to 11 of the contact, which must therefore hold at least 12 bytes.
    const ConstByteSpan number = contact.subspan(2, kRecordNumberWidth);
    key.append(number.begin(), number.end());
  }
  if (HasActivityField(fields) && activity.size() >= records::kActivityFixedSize) {
    // One contact can give several entries here; date and sequence tell them apart.
    const ConstByteSpan date = layout::Bytes(activity, records::activity::kActivityDate);
    key.append(date.begin(), date.end());
    key.push_back(static_cast<char>(layout::GetByte(activity, records::activity::kSequence) + 1));
  }
  return key;
}

}  // namespace ov::selection
