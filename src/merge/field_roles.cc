#include "merge/field_roles.h"

#include <cctype>
#include <string>

#include "records/contact_record.h"

namespace ov::merge {
namespace {

consteval std::size_t Offset(std::string_view name) {
  return layout::Named(records::kContactFields, name).offset;
}

std::string UpperTrimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

FieldRoles FindFieldRoles(const records::DictionaryBlock& dictionary) {
  FieldRoles roles;
  const struct {
    std::size_t offset;
    int* role;
  } by_offset[] = {
      {Offset("company name"), &roles.company_name},
      {Offset("first name"), &roles.first_name},
      {Offset("last name"), &roles.last_name},
      {Offset("country code"), &roles.country},
  };
  for (int f = records::kFirstOwnField; f < records::FieldCount(dictionary); ++f) {
    const records::FieldEntry e = records::EntryAt(dictionary, f);
    for (const auto& r : by_offset) {
      if (*r.role == 0 && static_cast<std::size_t>(e.position) + 2 == r.offset) *r.role = f;
    }
    if (roles.name_suffix == 0 && UpperTrimmed(e.name) == "NAME SUFFIX") roles.name_suffix = f;
  }
  return roles;
}

}  // namespace ov::merge
