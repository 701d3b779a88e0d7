/*
 * Finds which dictionary field plays each role by walking the site's own fields once, matching
 * four roles by record offset and the name suffix by its name.
 */
#include "merge/field_roles.h"

#include <cctype>
#include <string>

#include "records/contact_record.h"

namespace ov::merge {
namespace {

std::string UpperTrimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

FieldRoles FindFieldRoles(const records::DictionaryBlock& dictionary) {
  FieldRoles roles;
  // Pairs each offset with the member of roles to fill, so one loop serves the four roles.
  const struct {
    std::size_t offset;
    int* role;
  } by_offset[] = {
      {records::contact::kCompanyName.offset, &roles.company_name},
      {records::contact::kFirstName.offset, &roles.first_name},
      {records::contact::kLastName.offset, &roles.last_name},
      {records::contact::kCountryCode.offset, &roles.country},
  };
  for (int f = records::kFirstOwnField; f < records::FieldCount(dictionary); ++f) {
    const records::FieldEntry e = records::EntryAt(dictionary, f);
    for (const auto& r : by_offset) {
      // A role still at 0 is free, so the lowest field number wins when several fields share an
      // offset.
      if (*r.role == 0 && records::ValueOffset(e) == r.offset) *r.role = f;
    }
    // Case and trailing blanks do not matter: "Name Suffix  " matches too.
    if (roles.name_suffix == 0 && UpperTrimmed(e.name) == "NAME SUFFIX") roles.name_suffix = f;
  }
  return roles;
}

}  // namespace ov::merge
